#pragma once

// One of the two answers of a yes/no poll: the icon and the label (centred, at most two lines with
// an ellipsis). Primary: tinted with the accent, icon and label in the accent; plain: the page's
// background with the plain border. A tap, Enter or Space runs the action unless busy.
#include "features/home/presentation/polls/PollAnswerButton.h"

#include <QIcon>
#include <QString>

#include <functional>

namespace vrex {

class IconView;
class StyledText;

namespace yesNoButtonMetrics {
inline constexpr int minHeight = 52;
inline constexpr int paddingH = 12;
inline constexpr int paddingV = 10;
inline constexpr int iconSize = 20;
inline constexpr int gap = 8;
inline constexpr double radius = 14;
inline constexpr double ringRadius = 16;
inline constexpr double primaryFill = 0.12;
inline constexpr double primaryBorder = 0.45;
inline constexpr double pressedInk = 0.06;
inline constexpr double hoveredInk = 0.03;
inline constexpr double busyOpacity = 0.6;
}  // namespace yesNoButtonMetrics

class YesNoButton : public PollAnswerButton {
    Q_OBJECT
public:
    YesNoButton(QString label, QIcon icon, bool primary, std::function<void()> onTap, QWidget* parent = nullptr);

    // While busy taps do nothing and the button is dimmed; the focus stays.
    void setBusy(bool busy);
    bool busy() const { return held(); }
    bool primary() const { return primary_; }

    QColor fillColour() const;
    QColor borderColour() const;
    QColor contentColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool primary_;
    IconView* icon_ = nullptr;
    StyledText* text_ = nullptr;
};

}  // namespace vrex
