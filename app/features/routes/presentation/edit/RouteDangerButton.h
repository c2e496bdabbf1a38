#pragma once

// The edit page's red outlined buttons ("Give up co-authorship", "Delete route"): the theme's
// outlined button with text and icon in the error red and the border in it at 45 %, 1.5 wide. The
// host gives the action, and none while its save, deletion or leave runs.
#include "core/widgets/ActionButton.h"
#include "core/widgets/Icons.h"

namespace vrex {

namespace routeDangerButtonMetrics {
inline constexpr double borderOpacity = 0.45;
inline constexpr double borderWidth = 1.5;
inline constexpr int iconSize = 20;
}  // namespace routeDangerButtonMetrics

class RouteDangerButton : public ActionButton {
    Q_OBJECT
public:
    RouteDangerButton(QString label, Glyph icon, std::function<void()> onTap, QWidget* parent = nullptr);
};

}  // namespace vrex
