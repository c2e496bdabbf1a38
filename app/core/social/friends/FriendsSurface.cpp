/*
 * Paints a rounded card that seems to float, and works out the margin its shadow needs. Both
 * functions share the per-elevation factors, so the margin follows the key shadow when those
 * change.
 */
#include "core/social/friends/FriendsSurface.h"

#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/widgets/Blur.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrex::friendsSurface {

namespace raisedCardLook {
// An elevation casts a key shadow below the card and a softer ambient one all round.
constexpr double keyShare = 0.55;
constexpr double ambientShare = 0.3;
constexpr double keyOffsetPerElevation = 0.5;
constexpr double keyBlurPerElevation = 1.5;
constexpr double ambientBlurPerElevation = 1.0;
}  // namespace raisedCardLook

int shadowRoom(double elevation)
{
    namespace l = raisedCardLook;
    // The key shadow reaches furthest, by its blur plus its downward shift, so it alone sets the
    // room: elevation 8 gives 8 * (1.5 + 0.5) = 16. Rounding up leaves space for a fractional
    // reach.
    return static_cast<int>(std::ceil(elevation * (l::keyBlurPerElevation + l::keyOffsetPerElevation)));
}

void paintRaisedCard(QPainter& painter, const QRectF& card, double radius, const QColor& fill, double elevation)
{
    namespace l = raisedCardLook;
    QPainterPath shape;
    shape.addRoundedRect(card, radius, radius);
    const QColor black = shadowInk;
    // Both shadows go first so that the fill covers their inner part. At elevation 8 this one is
    // shifted down by 4 with blur 12 and opacity 0.38 * 0.55 = 0.209.
    paintShadow(painter, shape,
                Shadow{withOpacity(black, shadowOpacity * l::keyShare), QPointF(0, elevation * l::keyOffsetPerElevation),
                       elevation * l::keyBlurPerElevation});
    paintShadow(painter, shape,
                Shadow{withOpacity(black, shadowOpacity * l::ambientShare), QPointF(0, 0),
                       elevation * l::ambientBlurPerElevation});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(shape);
    painter.restore();
}

}  // namespace vrex::friendsSurface
