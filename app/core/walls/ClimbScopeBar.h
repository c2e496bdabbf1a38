#pragma once

// The row of three chips (all, indoor, outdoor) that chooses the climb scope of a person's
// statistics and lists: the kit's segmented control in the chip look, wrapping when narrow. Shows
// nothing (zero size) unless outdoor content is allowed.
#include "core/walls/ClimbScope.h"
#include "core/widgets/controls/SegmentedControl.h"

#include <QMargins>
#include <QWidget>

namespace vrex {

namespace climbScopeBarMetrics {
inline constexpr int chipGap = 6;
inline constexpr int chipHeight = 32;
inline constexpr int chipPaddingX = 10;
inline constexpr int iconSize = 15;
inline constexpr int iconGap = 6;
inline constexpr double labelSize = 12;
inline constexpr int selectedWeight = 700;
inline constexpr int unselectedWeight = 500;
inline constexpr double chipRadius = 8;
inline constexpr double borderWidth = 1;
inline constexpr double hoverTint = 0.04;
inline constexpr double selectedBorderOpacity = 0.4;
}  // namespace climbScopeBarMetrics

class ClimbScopeBar : public QWidget {
    Q_OBJECT
public:
    explicit ClimbScopeBar(QMargins padding = {}, QWidget* parent = nullptr);

    // The chip of a scope; nullptr while the bar shows nothing.
    Segment* chip(ClimbScope scope) const;

private:
    void present();

    QMargins padding_;
    SegmentedControl* control_ = nullptr;
    bool allowed_ = false;
    ClimbScope scope_ = ClimbScope::all;
};

}  // namespace vrex
