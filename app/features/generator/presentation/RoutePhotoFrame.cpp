/*
 * Renders one page off screen: the veil first, then the scaled photo or, if it failed, the glyph,
 * and the layers last. It reads nothing but its input copies and touches no widget, so it can run
 * away from the GUI thread. The scaled photo is returned beside the frame, and passing it back in
 * at the same pixel size skips the smooth scaling.
 */
#include "features/generator/presentation/RoutePhotoFrame.h"

#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/widgets/Icons.h"
#include "features/generator/presentation/WallPhotoView.h"

#include <QPainter>

namespace vrex {

RoutePhotoFrame renderRoutePhotoFrame(const RoutePhotoFrameInput& input)
{
    RoutePhotoFrame out;
    if (input.pixels.isEmpty()) return out;
    if (!input.photo.isNull()) {
        out.scaledPhoto = input.scaledPhoto.size() == input.pixels
                              ? input.scaledPhoto
                              : input.photo.scaled(input.pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    out.frame = QImage(input.pixels, QImage::Format_ARGB32_Premultiplied);
    out.frame.setDevicePixelRatio(input.ratio);
    // With the ratio set on the image the painter works in logical units: 1200 pixels at ratio 2
    // make a box 600 wide.
    const QRectF box(QPointF(0, 0), QSizeF(input.pixels) / input.ratio);
    QPainter painter(&out.frame);
    painter.fillRect(box, onPhoto::veil);
    if (!out.scaledPhoto.isNull()) {
        painter.drawImage(box, out.scaledPhoto);
    } else if (input.failed) {
        const double side = wallPhotoLook::brokenIconSize;
        const QPointF centre = box.center();
        paintGlyph(painter, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), Glyph::brokenImage,
                   withOpacity(onPhoto::ink, wallPhotoLook::brokenIconOpacity));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    paintRoutePhotoLayers(painter, box.size(), input.content, input.layers, input.dynoLabel);
    return out;
}

}  // namespace vrex
