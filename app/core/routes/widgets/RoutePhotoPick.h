#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace vrex {

namespace routePhotoPickMetrics {
// A picked or dropped photo of a route or boulder is fitted into this square and stored at this
// JPEG quality.
inline constexpr int pickedSide = 2400;
inline constexpr int pickedQuality = 88;
}  // namespace routePhotoPickMetrics

// One photo of a route or boulder from the image picker: its prepared file, or nothing when the
// user cancelled or the pick failed (the failure's note is shown). Ends with OwnerGone once
// `owner` is gone.
QCoro::Task<std::optional<QString>> pickRoutePhoto(QWidget* owner);

}  // namespace vrex
