#pragma once

#include "core/theme/AppColors.h"
#include "core/widgets/badges/AccessibleTapTarget.h"

#include <QPointer>
#include <QRandomGenerator>

#include <functional>

class QLineEdit;

namespace vrex {

namespace randomNameButtonMetrics {
inline constexpr int size = 34;
inline constexpr int iconSize = 15;
// The icon's opacity while the button takes presses.
inline constexpr double iconOpacity = 0.75;
// The round ink under the icon, in the icon's colour, while hovered and while pressed.
inline constexpr double hoverInkOpacity = 0.08;
inline constexpr double pressedInkOpacity = 0.12;
}  // namespace randomNameButtonMetrics

namespace randomNameButtonLook {
inline constexpr QColor icon = brand::blue;
}  // namespace randomNameButtonLook

// The sparkles button at the end of a route's name field: each press writes a new random name
// (routeNamesProvider's generator) into the field, replacing its text, with the caret after the
// last character, then calls onRolled. It takes presses only while the generator is loaded; before
// that and after the lists failed it shows the muted colour and does nothing. Reachable by Tab;
// Space and Enter roll. Names may repeat.
class RandomNameButton : public AccessibleTapTarget {
    Q_OBJECT
public:
    RandomNameButton(QLineEdit* controller, std::function<void()> onRolled, QWidget* parent = nullptr);

    // Whether the generator is loaded, so a press rolls.
    bool isRollable() const { return hasOnTap(); }
    // The icon's colour now: the brand blue at 75 % while rollable, else the muted text colour.
    QColor iconColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showGeneratorLoaded(bool loaded);
    void roll();

    QPointer<QLineEdit> controller_;
    std::function<void()> onRolled_;
    // One generator per button, seeded anew for each one, used for every roll.
    QRandomGenerator random_;
};

}  // namespace vrex
