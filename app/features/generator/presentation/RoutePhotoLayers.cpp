/*
 * Decides from the page's content and two switches which layers lie over the photo, then paints
 * them bottom to top: darkening, band, hold markers, dyno move. Painting goes by the flags alone,
 * so they have to be derived from the same content that is painted.
 */
#include "features/generator/presentation/RoutePhotoLayers.h"

#include "core/holds/painters/FocusDimPainter.h"
#include "core/holds/painters/ReadOnlyHoldOverlayPainter.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "features/generator/presentation/DynoPainter.h"
#include "features/generator/presentation/RouteBandPainter.h"

#include <QPainter>

namespace vrex {

RoutePhotoLayers RoutePhotoLayers::of(const RoutePhotoContent& content, bool focus, bool insights)
{
    RoutePhotoLayers layers;
    const bool plain = content.view == PhotoView::plain;
    layers.dim = photoViewDim(content.view);
    // Holes need both a darkening to cut into and points to cut at; without them a positive dim is
    // painted as an even fill.
    layers.focusDim = focus && layers.dim > 0 && !plain && !content.points.isEmpty();
    layers.band = layers.dim > 0 && content.band && insights;
    layers.holds = !content.points.isEmpty() && !plain;
    layers.dyno = content.dyno.has_value() && !plain;
    layers.detailedDyno = layers.dyno && insights && layers.dim > 0;
    return layers;
}

void paintRoutePhotoLayers(QPainter& painter, QSizeF size, const RoutePhotoContent& content,
                           const RoutePhotoLayers& layers, const QString& dynoLabel)
{
    using namespace routePhotoLook;
    if (layers.dim > 0) {
        if (layers.focusDim) {
            FocusDimPainter({.points = content.points, .dim = layers.dim, .radius = markerRadius, .grow = focusGrow})
                .paint(painter, size);
        } else {
            painter.fillRect(QRectF(QPointF(0, 0), size), withOpacity(onPhoto::veil, layers.dim));
        }
    }
    if (layers.band) RouteBandPainter(content.band, routeBandLook::blue).paint(painter, size);
    if (layers.holds) {
        ReadOnlyHoldOverlayPainter(
            {.grow = layers.holdGrow(), .focus = layers.focusDim, .points = content.points, .radius = markerRadius})
            .paint(painter, size);
    }
    // The flag implies that content.dyno has a value only when of() made the layers from this
    // content; the dereference relies on that.
    if (layers.dyno) DynoPainter(*content.dyno, layers.detailedDyno, dynoLabel).paint(painter, size);
}

}  // namespace vrex
