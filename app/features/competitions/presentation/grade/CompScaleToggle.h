#pragma once

#include "core/grade/GradeScale.h"
#include "core/widgets/KeyTapDetector.h"
#include "platform/motion/AnimationController.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>

namespace vrex {

namespace compScaleToggleMetrics {
inline constexpr double boxRadius = 10;
inline constexpr double tabRadius = 8;
inline constexpr int boxPadding = 3;
inline constexpr int tabPaddingH = 12;
inline constexpr int tabPaddingV = 5;
inline constexpr double textSize = 12;
inline constexpr std::chrono::milliseconds changeDuration{150};
}  // namespace compScaleToggleMetrics

// One half of the scale switch: a bold label, white on the accent while selected, else the
// secondary text on nothing; the change eases over 150 ms. A click, Enter or Space runs onTap in
// both states.
class CompScaleTab : public KeyTapDetector {
    Q_OBJECT
public:
    CompScaleTab(QString label, std::function<void()> onTap, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool selected() const { return selected_; }
    const QString& label() const { return label_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    bool selected_ = false;
    motion::AnimationController selection_{compScaleToggleMetrics::changeDuration};
    ListenerHandle selectionListening_;
};

// The Font / V-scale switch of the competition grade field: a rounded box with two tabs. A tap
// on either reports its scale, the one already shown included; the owner decides what follows.
class CompScaleToggle : public QWidget {
    Q_OBJECT
public:
    CompScaleToggle(GradeScale shown, std::function<void(GradeScale)> onChoose, QWidget* parent = nullptr);

    void setShown(GradeScale scale);
    CompScaleTab* tab(GradeScale scale) const { return scale == GradeScale::v ? v_ : font_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CompScaleTab* font_;
    CompScaleTab* v_;
};

}  // namespace vrex
