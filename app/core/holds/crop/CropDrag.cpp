/*
 * Holds the arithmetic behind dragging a crop's sides, in two coordinate systems: fractions of the
 * photo for the crop, pixels for the stage. CropStageLayout::of fits the photo into the stage and
 * places the crop box on it; band, knobCentre and knob derive the handles from that box. A pointer
 * movement goes the other way: fractionOf turns pixels into a fraction, which dragCropSide then
 * applies to one side within its limits. Nothing here keeps state between calls, so a changed crop
 * or stage size needs a new layout.
 */
#include "core/holds/crop/CropDrag.h"

#include <algorithm>
#include <cmath>

namespace vrex {

CropDragResult dragCropSide(const CropRect& rect, const std::optional<CropRect>& needed, CropSide side, double d)
{
    using cropDragRules::minExtent;
    CropRect next = rect;
    double wanted = 0;
    double got = 0;
    switch (side) {
    case CropSide::left:
        wanted = rect.l + d;
        // With l = 0.2, r = 0.9, needed->l = 0.3 and d = 0.25, wanted is 0.45 but the side stops
        // at min(0.3, 0.8) = 0.3. Without needed, 1.0 stands in and the minimum extent decides.
        // The clamp requires rect.r to be at least minExtent, or its upper bound falls below 0.
        got = next.l = std::clamp(wanted, 0.0, std::min(needed ? needed->l : 1.0, rect.r - minExtent));
        break;
    case CropSide::top:
        wanted = rect.t + d;
        got = next.t = std::clamp(wanted, 0.0, std::min(needed ? needed->t : 1.0, rect.b - minExtent));
        break;
    case CropSide::right:
        wanted = rect.r + d;
        got = next.r = std::clamp(wanted, std::max(needed ? needed->r : 0.0, rect.l + minExtent), 1.0);
        break;
    case CropSide::bottom:
        wanted = rect.b + d;
        got = next.b = std::clamp(wanted, std::max(needed ? needed->b : 0.0, rect.t + minExtent), 1.0);
        break;
    }
    // Compares the asked with the reached position, so the tolerance swallows rounding and tiny
    // overshoots. Without holds the flag stays false even when the side stops at the photo's edge.
    return CropDragResult{next, needed.has_value() && std::abs(wanted - got) > cropDragRules::blockTolerance};
}

// dragCropSide counts on a start that contains needed: with rect.l at 0.3 and needed->l at 0.2,
// even d = 0 would make the left side jump to 0.2.
CropRect widenedToContain(const CropRect& rect, const std::optional<CropRect>& needed)
{
    if (!needed) return rect;
    return CropRect{std::min(rect.l, needed->l), std::min(rect.t, needed->t), std::max(rect.r, needed->r),
                    std::max(rect.b, needed->b)};
}

CropStageLayout CropStageLayout::of(QSizeF stage, QSizeF imageSize, const CropRect& rect)
{
    using cropStageMetrics::photoInset;
    CropStageLayout layout;
    // Both boxes stay empty without an image size, and fractionOf then answers 0, so no drag comes
    // of it.
    if (imageSize.width() <= 0 || imageSize.height() <= 0) return layout;
    // The tighter axis decides the scale: a 456 x 256 stage and a 4000 x 2000 photo give 0.1 on
    // both axes, so a 400 x 200 box at (28, 28). Small photos are enlarged. A stage narrower than
    // both insets would give a negative scale, hence the floor of 0.
    const double s = std::max(0.0, std::min((stage.width() - 2 * photoInset) / imageSize.width(),
                                            (stage.height() - 2 * photoInset) / imageSize.height()));
    const double dw = imageSize.width() * s;
    const double dh = imageSize.height() * s;
    layout.photoBox = QRectF((stage.width() - dw) / 2, (stage.height() - dh) / 2, dw, dh);
    const QRectF& p = layout.photoBox;
    layout.cropBox = QRectF(QPointF(p.left() + rect.l * dw, p.top() + rect.t * dh),
                            QPointF(p.left() + rect.r * dw, p.top() + rect.b * dh));
    return layout;
}

QRectF CropStageLayout::band(CropSide side) const
{
    const double half = cropStageMetrics::bandThickness / 2;
    const double thick = cropStageMetrics::bandThickness;
    const QRectF& c = cropBox;
    switch (side) {
    // Half of the band lies outside the crop, so neighbouring bands overlap at the corners.
    case CropSide::left: return QRectF(c.left() - half, c.top(), thick, c.height());
    case CropSide::top: return QRectF(c.left(), c.top() - half, c.width(), thick);
    case CropSide::right: return QRectF(c.right() - half, c.top(), thick, c.height());
    case CropSide::bottom: return QRectF(c.left(), c.bottom() - half, c.width(), thick);
    }
    return {};
}

QPointF CropStageLayout::knobCentre(CropSide side) const
{
    const double inset = cropStageMetrics::knobInset;
    const QRectF& c = cropBox;
    const QPointF centre = c.center();
    switch (side) {
    // The crop's centre is the limit, so opposite knobs meet there instead of passing each other:
    // in a crop 40 wide the inset of 26 exceeds 20 and both sit in the middle.
    case CropSide::left: return QPointF(std::min(c.left() + inset, centre.x()), centre.y());
    case CropSide::top: return QPointF(centre.x(), std::min(c.top() + inset, centre.y()));
    case CropSide::right: return QPointF(std::max(c.right() - inset, centre.x()), centre.y());
    case CropSide::bottom: return QPointF(centre.x(), std::max(c.bottom() - inset, centre.y()));
    }
    return centre;
}

QRectF CropStageLayout::knob(CropSide side) const
{
    const double r = cropStageMetrics::knobDiameter / 2;
    const QPointF centre = knobCentre(side);
    return QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
}

double CropStageLayout::fractionOf(CropSide side, QPointF delta) const
{
    const bool horizontal = side == CropSide::left || side == CropSide::right;
    const double extent = horizontal ? photoBox.width() : photoBox.height();
    if (extent <= 0) return 0;
    // 40 pixels to the right on a photo box 400 wide give 0.1; the part of the movement across the
    // side's axis is dropped.
    return (horizontal ? delta.x() : delta.y()) / extent;
}

}  // namespace vrex
