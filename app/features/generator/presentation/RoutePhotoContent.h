#pragma once

#include "core/photo_look/PhotoLook.h"
#include "core/routes/RoutePoint.h"
#include "features/generator/domain/GeneratedRoute.h"
#include "features/generator/presentation/RouteBand.h"

#include <QList>
#include <QString>

#include <optional>

namespace vrex {

// What one generator page shows: the template's photo, the proposal's holds (fractions of that
// photo), the chosen view, its corridor band and its dyno move.
struct RoutePhotoContent {
    QString photoUrl;
    QList<RoutePoint> points;
    PhotoView view = PhotoView::route;
    RouteBandPtr band;
    std::optional<DynoInfo> dyno;

    bool operator==(const RoutePhotoContent&) const = default;
};

}  // namespace vrex
