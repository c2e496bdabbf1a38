#pragma once

// The card that moves the organiser to the web app on a computer: the competition's host link as
// selectable text in a tinted box, "Open link" and "Copy link".
#include "core/competitions/CompetitionEntity.h"

#include <QWidget>

class QLabel;

namespace vrex {

class ActionButton;
class StyledText;

namespace compOnComputerCardMetrics {
inline constexpr int padding = 16;
inline constexpr int gap = 12;
inline constexpr int headerIconSize = 22;
inline constexpr double titleSize = 17;
inline constexpr double textSize = 14;
inline constexpr double linkSize = 14;
inline constexpr int linkPadding = 12;
inline constexpr double linkRadius = 10;
inline constexpr double linkTint = 0.10;
inline constexpr int buttonIconSize = 18;
inline constexpr int buttonGap = 8;
// The tonal and outlined buttons side by side, one height.
inline constexpr int buttonHeight = 44;
}  // namespace compOnComputerCardMetrics

class CompOnComputerCard : public QWidget {
    Q_OBJECT
public:
    explicit CompOnComputerCard(const CompetitionEntity& competition, QWidget* parent = nullptr);

    const QString& link() const { return link_; }
    ActionButton* openButton() const { return open_; }
    ActionButton* copyButton() const { return copy_; }

private:
    class LinkBox;

    QString link_;
    StyledText* title_ = nullptr;
    StyledText* hint_ = nullptr;
    ActionButton* open_ = nullptr;
    ActionButton* copy_ = nullptr;
};

}  // namespace vrex
