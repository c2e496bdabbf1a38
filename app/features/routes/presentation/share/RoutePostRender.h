#pragma once

#include "features/routes/domain/share/RoutePostData.h"
#include "features/routes/domain/share/RoutePostTexts.h"

#include <QByteArray>
#include <QImage>

#include <qcoro/qcorotask.h>

#include <functional>

namespace vrex {

// Turns the painted picture into file bytes; no bytes when it cannot.
using RoutePostEncoder = std::function<QByteArray(const QImage&)>;

// The picture as a PNG without transparency; empty when the encoder fails.
QByteArray encodeRoutePostPng(const QImage& image);

// The picture painted at full size, 1080 × the format's height.
QImage paintRoutePostImage(const RoutePostData& data, RoutePostRatio ratio, const RoutePostTexts& texts);

// The picture's PNG bytes. The texts are taken from the current catalogue here (UI thread); the
// painting and the encoding run on a worker. Fails with UserFacingException ("The image could not
// be created.") when the encoder gives no bytes.
QCoro::Task<QByteArray> renderRoutePostPng(RoutePostData data, RoutePostRatio ratio);
// The same with another encoder.
QCoro::Task<QByteArray> renderRoutePostPng(RoutePostData data, RoutePostRatio ratio, RoutePostEncoder encoder);

}  // namespace vrex
