#pragma once

// The bottom bar of the first step: what is still needed ("Enter a name.", "Tap on the map where it
// is.") or "Done – continue with the photo.", and the "Photo" button, enabled once the step is done.
#include "features/generator/presentation/editor/frame/TemplatePanelSurface.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"

namespace vrex {

class ActionButton;
class StyledText;

namespace templateInfoNavMetrics {
inline constexpr int padding = 16;
inline constexpr int gap = 12;
inline constexpr int iconSize = 18;
}  // namespace templateInfoNavMetrics

class TemplateInfoNav : public TemplatePanelSurface {
    Q_OBJECT
public:
    explicit TemplateInfoNav(TemplateEditorState& state, QWidget* parent = nullptr);

    StyledText* hint() const { return hint_; }
    ActionButton* photoButton() const { return next_; }

private:
    void refresh();

    TemplateEditorState& state_;
    StyledText* hint_;
    ActionButton* next_;
};

}  // namespace vrex
