#pragma once

#include "core/grade/GradeScale.h"
#include "core/widgets/KeyTapDetector.h"
#include "platform/motion/AnimationController.h"

#include <QPointer>

namespace vrex {

class InfoDot;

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

// One segment of the scale toggle: its text on the surface in the accent and bold when selected,
// else in the secondary text colour on nothing; the change animates. Announced as a button with its
// text and its selected state; Enter or Space chooses it.
class GradeScaleSegment : public KeyTapDetector {
    Q_OBJECT
public:
    GradeScaleSegment(QString text, GradeScale scale, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    GradeScale scale() const { return scale_; }
    bool isSelected() const { return selected_; }
    // Animates the change while the segment is on screen.
    void setSelected(bool selected);
    // 0 unselected … 1 selected, animated.
    double selection() const { return animation_.value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    GradeScale scale_;
    bool selected_ = false;
    motion::AnimationController animation_{gradeScaleToggleMetrics::changeDuration};
    ListenerHandle animationListener_;
};

// The compact "Font" / "V" switch of the application's display scale. It shows gradeScaleProvider
// of its session and sets it through the notifier, so every grade shown follows. With showInfo an
// information dot that explains the scales follows the segments.
class GradeScaleToggle : public QWidget {
    Q_OBJECT
public:
    explicit GradeScaleToggle(bool showInfo = false, QWidget* parent = nullptr);

    GradeScaleSegment* segment(GradeScale scale) const { return scale == GradeScale::font ? font_ : v_; }
    // nullptr without the information option.
    InfoDot* infoDot() const { return info_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void choose(GradeScale scale);
    void display(GradeScale scale);

    QWidget* frame_;
    GradeScaleSegment* font_;
    GradeScaleSegment* v_;
    QPointer<InfoDot> info_;
};

}  // namespace vrex
