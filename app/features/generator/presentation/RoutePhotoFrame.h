#pragma once

#include "features/generator/presentation/RoutePhotoContent.h"
#include "features/generator/presentation/RoutePhotoLayers.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace vrex {

// Everything one drawing of a generator page needs, as copies: it is drawn on a worker.
struct RoutePhotoFrameInput {
    QSize pixels;
    double ratio = 1;
    // The photo as the look shows it (null while loading or failed), and the photo already scaled
    // to the pixels when a former drawing made it (else null).
    QImage photo;
    QImage scaledPhoto;
    bool failed = false;
    RoutePhotoContent content;
    RoutePhotoLayers layers;
    QString dynoLabel;
};

struct RoutePhotoFrame {
    QImage frame;        // the page at its pixels
    QImage scaledPhoto;  // the photo at those pixels, for the next drawing
};

// The photo stretched over the page (black behind it, the broken-image glyph when it failed) with
// the layers over it.
RoutePhotoFrame renderRoutePhotoFrame(const RoutePhotoFrameInput& input);

}  // namespace vrex
