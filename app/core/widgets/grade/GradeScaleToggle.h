#pragma once

#include "core/grade/GradeScale.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/controls/SegmentedControl.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

namespace vrex {

namespace gradeScaleToggleMetrics {
inline constexpr double frameRadius = 12;
inline constexpr double segmentRadius = 9;
inline constexpr int framePadding = 3;
inline constexpr int segmentPaddingH = 14;
inline constexpr int segmentPaddingV = 6;
inline constexpr double textSize = 12;
inline constexpr int infoGap = 4;
inline constexpr std::chrono::milliseconds changeDuration{150};
}  // namespace gradeScaleToggleMetrics

// The compact "Font" / "V" switch of the application's display scale: the kit's segmented control
// in a framed look (the selected text on the surface in the accent and bold, else in the secondary
// text colour on nothing; the change animates). It shows gradeScaleProvider of its session and sets
// it through the notifier, so every grade shown follows. With showInfo an information dot that
// explains the scales follows the segments.
class GradeScaleToggle : public QWidget {
    Q_OBJECT
public:
    explicit GradeScaleToggle(bool showInfo = false, QWidget* parent = nullptr);

    Segment* segment(GradeScale scale) const;
    // nullptr without the information option.
    InfoDot* infoDot() const { return info_; }

private:
    void choose(GradeScale scale);
    void display(GradeScale scale);

    SegmentedControl* control_;
    QPointer<InfoDot> info_;
};

}  // namespace vrex
