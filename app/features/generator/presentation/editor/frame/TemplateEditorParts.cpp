/*
 * Supplies the editor's real widgets to the frame as a set of maker functions. Nothing is built
 * until the screen or its sheet calls a maker with the shared state. The step panel's maker also
 * takes the step and chooses the panel class by it, with an empty named widget for a step that has
 * no panel.
 */
#include "features/generator/presentation/editor/frame/TemplateEditorParts.h"

#include "features/generator/presentation/editor/canvas/TemplateCanvas.h"
#include "features/generator/presentation/editor/panels/TemplateGripPanel.h"
#include "features/generator/presentation/editor/panels/TemplateHoldsPanel.h"
#include "features/generator/presentation/editor/panels/TemplateReachPanel.h"
#include "features/generator/presentation/editor/panels/TemplateSectionsPanel.h"
#include "features/generator/presentation/editor/panels/TemplateZonesBar.h"
#include "features/generator/presentation/editor/panels/TemplateZonesStatus.h"
#include "features/generator/presentation/editor/photo/TemplatePhotoIntro.h"
#include "features/generator/presentation/editor/photo/TemplatePhotoPanel.h"

#include <QWidget>

namespace vrex {

namespace {

// A step whose panel has none of its own: an empty widget under the agreed name.
QWidget* templateEditorEmptyPart(const QString& name)
{
    // Made without a parent, so it is the caller's to place in a layout or delete.
    auto* widget = new QWidget;
    widget->setObjectName(name);
    return widget;
}

QWidget* templateEditorStepPanel(TemplateEditorState& state, TemplateStep step)
{
    // The two grip steps share one class and differ only in the grip passed. The zones step gets
    // its status here, while its bar comes from the separate zonesBar maker.
    switch (step) {
    case TemplateStep::photo: return new TemplatePhotoPanel(state);
    case TemplateStep::sections: return new TemplateSectionsPanel(state);
    case TemplateStep::reach: return new TemplateReachPanel(state);
    case TemplateStep::holds: return new TemplateHoldsPanel(state);
    case TemplateStep::zones: return new TemplateZonesStatus(state);
    case TemplateStep::easyHolds: return new TemplateGripPanel(state, HoldGrip::easy);
    case TemplateStep::hardHolds: return new TemplateGripPanel(state, HoldGrip::hard);
    // The step's index completes the name: index 7 would give templateStepPanel7.
    default: return templateEditorEmptyPart(QStringLiteral("templateStepPanel%1").arg(stepIndex(step)));
    }
}

}  // namespace

TemplateEditorParts templateEditorParts()
{
    // Each call of a maker builds a new widget, so a caller that wants just one must keep the
    // pointer, as TemplateEditorScreen does with its canvas.
    return {
        .photoIntro = [](TemplateEditorState& state) -> QWidget* { return new TemplatePhotoIntro(state); },
        .canvas = [](TemplateEditorState& state) -> QWidget* { return new TemplateCanvas(state); },
        .zonesBar = [](TemplateEditorState& state) -> QWidget* { return new TemplateZonesBar(state); },
        .stepPanel = templateEditorStepPanel,
    };
}

}  // namespace vrex
