#include "features/generator/presentation/editor/canvas/TemplateOverlayLayer.h"

#include "core/localization/Localization.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "features/generator/presentation/editor/paint/TemplateOverlayPainter.h"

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
    const TemplateOverlayPainter overlay({.wallTemplate = *state_.wallTemplate(),
                                          .step = state_.step(),
                                          .mapping = state_.mapping(),
                                          .l10n = l10nOf(this),
                                          .stroke = state_.stroke(),
                                          .movingHold = state_.movingHold(),
                                          .zoneEdit = state_.zoneEdit(),
                                          .hideHolds = state_.effectiveHide()});
    overlay.paint(painter, QSizeF(size()));
}

}  // namespace vrex
