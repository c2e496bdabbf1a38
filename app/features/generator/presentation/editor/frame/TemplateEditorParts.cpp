#include "features/generator/presentation/editor/frame/TemplateEditorParts.h"

#include <QWidget>

namespace vrex {

namespace {

// Until an area's widget is placed here: an empty widget under the agreed name.
QWidget* templateEditorEmptyPart(const QString& name)
{
    auto* widget = new QWidget;
    widget->setObjectName(name);
    return widget;
}

}  // namespace

TemplateEditorParts templateEditorParts()
{
    return {
        .photoIntro = [](TemplateEditorState&) { return templateEditorEmptyPart(QStringLiteral("templatePhotoIntro")); },
        .canvas = [](TemplateEditorState&) { return templateEditorEmptyPart(QStringLiteral("templateCanvas")); },
        .zonesBar = [](TemplateEditorState&) { return templateEditorEmptyPart(QStringLiteral("templateZonesBar")); },
        .stepPanel = [](TemplateEditorState&, TemplateStep step) {
            return templateEditorEmptyPart(QStringLiteral("templateStepPanel%1").arg(stepIndex(step)));
        },
    };
}

}  // namespace vrex
