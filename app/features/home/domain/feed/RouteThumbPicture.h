#pragma once

#include "core/routes/RoutePoint.h"
#include "platform/firestore/Value.h"

#include <QList>
#include <QString>

#include <optional>

namespace vrex {

// What a home tile's square thumbnail shows of a route document: one picture and the holds drawn
// over it.
struct RouteThumbPicture {
    std::optional<QString> url;
    QList<RoutePoint> points;

    bool operator==(const RouteThumbPicture&) const = default;
};

// The picture of a route: its community photo when it has one and no holds on its first photo,
// else its first photo, else its single "imageUrl", else none; the holds only over a picture.
RouteThumbPicture routeThumbPicture(const std::optional<firestore::ValueMap>& route);

}  // namespace vrex
