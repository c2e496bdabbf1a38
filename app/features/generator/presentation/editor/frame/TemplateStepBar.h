#pragma once

// The strip of the editor's eight steps under the app bar: chips "1. Name and place" … side by
// side, scrolling sideways; the current step's chip selected, a done step's chip with a green check.
// A tap asks the state to go to that step (its guards may refuse); the chosen chip is scrolled into
// the middle of the strip.
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/SidewaysStrip.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "platform/motion/AnimationController.h"

#include <array>
#include <chrono>

namespace vrex {

namespace templateStepBarMetrics {
inline constexpr int height = 52;
inline constexpr int gap = 6;
inline constexpr int sidePadding = 12;
inline constexpr int chipHeight = 34;
inline constexpr double chipRadius = 10;
inline constexpr int chipPadding = 12;
inline constexpr int checkSize = 16;
inline constexpr int checkGap = 4;
inline constexpr double labelSize = 13;
inline constexpr double selectedTint = 0.10;
inline constexpr std::chrono::milliseconds scrollDuration{220};
}  // namespace templateStepBarMetrics

// One step's chip.
class TemplateStepChip : public KeyTapDetector {
    Q_OBJECT
public:
    TemplateStepChip(TemplateStep step, std::function<void()> onTap, QWidget* parent = nullptr);

    TemplateStep step() const { return step_; }
    void setLook(const QString& label, bool selected, bool done);
    const QString& label() const { return label_; }
    bool selected() const { return selected_; }
    bool done() const { return done_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    TemplateStep step_;
    QString label_;
    bool selected_ = false;
    bool done_ = false;
};

class TemplateStepBar : public SidewaysStrip {
    Q_OBJECT
public:
    explicit TemplateStepBar(TemplateEditorState& state, QWidget* parent = nullptr);

    TemplateStepChip* chip(TemplateStep step) const { return chips_[std::size_t(stepIndex(step))]; }
    // Scrolls the chip of the step into the middle over 220 ms on the app's clock.
    void scrollToStep(TemplateStep step);
    QSize sizeHint() const override;

private:
    void refresh();

    TemplateEditorState& state_;
    std::array<TemplateStepChip*, 8> chips_{};
    TemplateStep shown_;
    motion::AnimationController scroll_{templateStepBarMetrics::scrollDuration};
    ListenerHandle scrollListener_;
    int scrollFrom_ = 0;
    int scrollTo_ = 0;
};

}  // namespace vrex
