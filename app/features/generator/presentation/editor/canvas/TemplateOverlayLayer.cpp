#include "features/generator/presentation/editor/canvas/TemplateOverlayLayer.h"

#include "features/generator/presentation/editor/TemplateEditorState.h"

#include <QPainter>

namespace vrex {

TemplateOverlayLayer::TemplateOverlayLayer(TemplateEditorState& state, QWidget* parent)
    : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("templateOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&state_, &TemplateEditorState::stateChanged, this, qOverload<>(&QWidget::update));
    connect(&state_, &TemplateEditorState::transformChanged, this, qOverload<>(&QWidget::update));
}

void TemplateOverlayLayer::paintEvent(QPaintEvent*)
{
    if (!state_.wallTemplate()) return;
    QPainter painter(this);
    Q_UNUSED(painter);
}

}  // namespace vrex
