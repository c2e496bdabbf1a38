#pragma once

// The widgets of the editor's other areas that the frame places: the how-to card while there is no
// photo, the canvas, the zones bar and each step's panel. The screen takes them as makers, so its
// tests may place simpler ones.
#include "features/generator/presentation/editor/TemplateEditorState.h"

#include <functional>

class QWidget;

namespace vrex {

struct TemplateEditorParts {
    std::function<QWidget*(TemplateEditorState&)> photoIntro;
    std::function<QWidget*(TemplateEditorState&)> canvas;
    std::function<QWidget*(TemplateEditorState&)> zonesBar;
    // The panel above Back and Next on every step but the first.
    std::function<QWidget*(TemplateEditorState&, TemplateStep)> stepPanel;
};

// The editor's own widgets.
TemplateEditorParts templateEditorParts();

}  // namespace vrex
