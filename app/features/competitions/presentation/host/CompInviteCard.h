#pragma once

// The organiser's card that brings climbers in: with a stored password of at least 3 characters,
// the QR code of the join link, the password as large selectable text, "Full screen" and
// "Copy link"; always "Ranking on a TV". It follows the stored password as it changes; while it
// loads, fails or is too short only the hint to set one and the TV button show.
#include "core/competitions/CompetitionEntity.h"

#include <QString>
#include <QWidget>

class QLabel;

namespace vrex {

class ActionButton;
class CompQrBox;
class StyledText;

namespace compInviteCardMetrics {
inline constexpr int padding = 16;
inline constexpr int gap = 12;
inline constexpr int headerIconSize = 22;
inline constexpr double titleSize = 17;
inline constexpr double textSize = 14;
inline constexpr double passwordSize = 28;
inline constexpr int buttonIconSize = 18;
inline constexpr int buttonGap = 8;
// The tonal and outlined buttons side by side, one height.
inline constexpr int buttonHeight = 44;
}  // namespace compInviteCardMetrics

class CompInviteCard : public QWidget {
    Q_OBJECT
public:
    explicit CompInviteCard(CompetitionEntity competition, QWidget* parent = nullptr);

    // A new value of the competition document.
    void setCompetition(CompetitionEntity competition);

    // Empty while there is no join link.
    const QString& joinLink() const { return joinLink_; }
    CompQrBox* qrBox() const { return qr_; }
    ActionButton* fullScreenButton() const { return fullScreen_; }
    ActionButton* copyButton() const { return copy_; }
    ActionButton* tvButton() const { return tv_; }
    QString hintText() const;
    QString passwordText() const;

private:
    void refresh();
    void openFullScreen();

    CompetitionEntity competition_;
    QString password_;
    QString joinLink_;
    StyledText* title_ = nullptr;
    StyledText* hint_ = nullptr;
    QWidget* codeArea_ = nullptr;
    CompQrBox* qr_ = nullptr;
    QLabel* passwordLabel_ = nullptr;
    ActionButton* fullScreen_ = nullptr;
    ActionButton* copy_ = nullptr;
    ActionButton* tv_ = nullptr;
};

}  // namespace vrex
