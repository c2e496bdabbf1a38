#pragma once

// The floating switch over the walls list that chooses its side: indoor walls or outdoor areas.
// The chosen side is kept by wallsSideProvider; the fill follows it with a short ease-out.
#include "core/walls/ClimbScope.h"
#include "core/widgets/controls/SegmentedControl.h"

#include <QRgb>

#include <chrono>
#include <optional>

namespace vrex {

namespace wallsSidePillMetrics {
inline constexpr int shadowMargin = 12;  // room around the pill for its shadows
inline constexpr int padding = 4;
inline constexpr double pillRadius = 25;
inline constexpr double borderWidth = 0.7;
inline constexpr int segmentGap = 2;
inline constexpr int segmentHeight = 42;
inline constexpr int segmentPaddingX = 18;
inline constexpr double segmentRadius = 21;
inline constexpr int iconSize = 19;
inline constexpr int iconGap = 7;
inline constexpr double labelSize = 15;
inline constexpr int labelWeight = 600;
inline constexpr std::chrono::milliseconds fillDuration{220};
inline constexpr double darkFillOpacity = 0.72;
inline constexpr double lightFillOpacity = 0.66;
inline constexpr double darkBorderOpacity = 0.1;
inline constexpr double lightBorderOpacity = 0.9;
}  // namespace wallsSidePillMetrics

// The kit's segmented control in the floating pill look: translucent, with soft shadows; the
// selected side filled in blue with white ink.
class WallsSidePill : public SegmentedControl {
    Q_OBJECT
public:
    explicit WallsSidePill(QWidget* parent = nullptr);

    Segment* segment(WallsSide side) const { return SegmentedControl::segment(static_cast<int>(side)); }
    // The side shown as selected; none until the stored side is known.
    std::optional<WallsSide> shownSide() const { return shown_; }
    // The fill's position: 0 on indoor, 1 on outdoor (moving while it animates).
    double fillPosition() const { return segment(WallsSide::outdoor)->animationValue(); }

private:
    void choose(WallsSide side);
    void showSide(WallsSide side);

    std::optional<WallsSide> shown_;
};

}  // namespace vrex
