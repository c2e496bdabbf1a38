/*
 * Paints a drag handle's knob in layers, from the shadow up through the bordered disc to the
 * optional glyph, and leaves the painter's state as it found it.
 */
#include "features/generator/presentation/editor/canvas/DragKnob.h"

#include "core/theme/SharedColors.h"
#include "core/widgets/Icons.h"

#include <QPainter>

namespace vrex {

namespace {

std::optional<Glyph> dragKnobGlyph(handleDrags::HandleIcon icon)
{
    switch (icon) {
    case handleDrags::HandleIcon::unfoldMore:
        return Glyph::unfoldMore;
    case handleDrags::HandleIcon::openWith:
        return Glyph::openWith;
    case handleDrags::HandleIcon::swapHoriz:
        return Glyph::swapHoriz;
    case handleDrags::HandleIcon::openInFull:
        return Glyph::openInFull;
    case handleDrags::HandleIcon::none:
        break;
    }
    return std::nullopt;
}

}  // namespace

void DragKnob::paint(QPainter& painter, QPointF centre) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = size / 2;
    // The blur as rings fading outwards around the offset disc.
    const QColor shadow = withAlpha(shadowInk, 0x66);
    const QPointF shadowCentre = centre + QPointF(0, kShadowOffsetY);
    painter.setPen(Qt::NoPen);
    constexpr int rings = 4;
    for (int i = rings; i >= 1; --i) {
        QColor ring = shadow;
        // Each disc gets a fifth of the shadow's alpha. The discs overlap, so the shadow is
        // densest near the knob and fades outwards; their radii exceed the knob's by 2, 1.5, 1 and
        // 0.5.
        ring.setAlphaF(shadow.alphaF() / (rings + 1));
        painter.setBrush(ring);
        const double spread = kShadowBlur * double(i) / rings;
        painter.drawEllipse(shadowCentre, radius + spread / 2, radius + spread / 2);
    }
    painter.setBrush(onPhoto::ink);
    painter.setPen(QPen(colour, kBorderWidth));
    // The pen straddles the outline, so the radius gives up half the border to keep the outer edge
    // at the knob's size: 13 - 1.5 = 11.5 for size 26.
    painter.drawEllipse(centre, radius - kBorderWidth / 2, radius - kBorderWidth / 2);
    if (const std::optional<Glyph> glyph = dragKnobGlyph(icon)) {
        const double side = size * kIconShare;
        paintGlyph(painter, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), *glyph, colour);
    }
    painter.restore();
}

}  // namespace vrex
