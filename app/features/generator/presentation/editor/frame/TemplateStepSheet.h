#pragma once

// The bottom sheet of every step after the first: the step's panel, then Back and the next step's
// button, or "Generate routes" on the last step (enabled once the template is ready and placed). At
// most 42 % of the window high; its content scrolls.
#include "features/generator/presentation/editor/frame/TemplateEditorParts.h"
#include "features/generator/presentation/editor/frame/TemplatePanelSurface.h"

#include <array>
#include <functional>

class QVBoxLayout;

namespace vrex {

class ActionButton;
class FittedScrollArea;

namespace templateStepSheetMetrics {
inline constexpr double maxWindowShare = 0.42;
inline constexpr int padding = 16;
inline constexpr int rowGap = 12;
inline constexpr int iconSize = 18;
inline constexpr int nextMaxWidth = 260;
}  // namespace templateStepSheetMetrics

class TemplateStepSheet : public TemplatePanelSurface {
    Q_OBJECT
public:
    TemplateStepSheet(TemplateEditorState& state, TemplateEditorParts parts, std::function<void()> onGenerate,
                      QWidget* parent = nullptr);

    ActionButton* backButton() const { return back_; }
    ActionButton* nextButton() const { return next_; }
    ActionButton* generateButton() const { return generate_; }
    // The panel of the step, once it was shown.
    QWidget* panel(TemplateStep step) const { return panels_[std::size_t(stepIndex(step))]; }
    // Keeps the sheet within its share of the window's height.
    void fitWindowHeight(int windowHeight);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    // As high as its content at its width, within the window's share.
    void fitHeight();

    TemplateEditorState& state_;
    TemplateEditorParts parts_;
    FittedScrollArea* scroll_;
    QWidget* content_;
    int maxHeight_ = QWIDGETSIZE_MAX;
    QVBoxLayout* panelColumn_;
    std::array<QWidget*, 8> panels_{};
    ActionButton* back_;
    ActionButton* next_;
    ActionButton* generate_;
    std::function<void()> generateAction_;
};

}  // namespace vrex
