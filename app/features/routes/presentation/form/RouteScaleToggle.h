#pragma once

#include "core/widgets/controls/SegmentedControl.h"

#include <QWidget>

#include <chrono>
#include <functional>

namespace vrex {

namespace routeScaleToggleMetrics {
inline constexpr double frameRadius = 10;
inline constexpr double tabRadius = 8;
inline constexpr int framePadding = 2;
inline constexpr int tabPaddingH = 10;
inline constexpr int tabPaddingV = 5;
inline constexpr double textSize = 12;
inline constexpr double accentTintOpacity = 0.12;
inline constexpr std::chrono::milliseconds changeDuration{150};
}  // namespace routeScaleToggleMetrics

// The route forms' Font / V-scale switch of the grade chips (the form's own scale, not the app's
// display scale): a small bordered box with two tabs. The selected tab's label is bold in the
// accent, the other's medium in the secondary text colour. A tap, or Enter or Space on a focused
// tab, tells onChanged its side, also the side already selected, so the form recomputes its grade.
class RouteScaleToggle : public QWidget {
    Q_OBJECT
public:
    // What marks the selected tab: the surface (create form) or an accent tint (edit form).
    enum class SelectedFill { surface, accentTint };

    RouteScaleToggle(bool inV, SelectedFill fill, std::function<void(bool inV)> onChanged, QWidget* parent = nullptr);

    void setInV(bool inV);
    bool inV() const { return control_->selected() == 1; }
    Segment* tab(bool inV) const { return control_->segment(inV ? 1 : 0); }

private:
    SegmentedControl* control_;
};

}  // namespace vrex
