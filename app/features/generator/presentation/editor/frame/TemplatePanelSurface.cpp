/*
 * Paints the panel in two layers, the shadow and then the surface over it, both starting below a
 * strip kept free at the top.
 */
#include "features/generator/presentation/editor/frame/TemplatePanelSurface.h"

#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Blur.h"
#include "core/widgets/SheetSurface.h"

#include <QPainter>
#include <QPainterPath>

namespace vrex {

TemplatePanelSurface::TemplatePanelSurface(QWidget* parent) : QWidget(parent)
{
    // The shadow strip and the area outside the rounded corners must let the background through,
    // so Qt may not fill them.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void TemplatePanelSurface::paintEvent(QPaintEvent*)
{
    namespace m = templatePanelMetrics;
    const auto theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0, m::shadowRoom, 0, 0);
    QPainterPath shape;
    // The shape reaches 20 pixels past the bottom edge, so its lower rounded corners are cut off
    // and only the top ones show.
    shape.addRoundedRect(box.adjusted(0, 0, 0, m::radius), m::radius, m::radius);
    const double opacity = theme->isDark() ? m::shadowOpacityDark : m::shadowOpacityLight;
    paintShadow(p, shape, Shadow{.color = withOpacity(shadowInk, opacity), .offset = QPointF(0, -2), .blur = m::shadowBlur});
    paintSheetSurface(p, box, theme->colors.surface, m::radius);
}

}  // namespace vrex
