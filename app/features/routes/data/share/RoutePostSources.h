#pragma once

// The two pictures the share picture is made with, loaded once when its sheet opens: the route's
// first photo from its web address and the product's logo from the application's resources. Both
// are decoded on a worker; a failure gives no picture (a null image), never an error.
#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

namespace vrex {

inline constexpr std::chrono::seconds kRoutePostPhotoTimeout{25};
// The photo is decoded no larger than this on its longer side: the picture draws it at most 1548
// pixels high, and a camera's full size would only cost memory and time.
inline constexpr int kRoutePostPhotoMaxSide = 2048;

// The photo behind an http or https address: a GET answered with 200 and a body within 25 s on the
// app's clock, decoded (its first frame, upright). Any other address is not fetched at all; any
// other status, an empty body, a time-out, a failed transfer or bytes that are no picture give
// none.
QCoro::Task<QImage> loadRoutePostPhoto(QString url);

// The product's logo (the application's logo resource); none when it cannot be read.
QCoro::Task<QImage> loadRoutePostLogo();

// The address as it may be logged: without its query (download tokens), fragment or user.
QString routePostLoggableUrl(const QString& url);

}  // namespace vrex
