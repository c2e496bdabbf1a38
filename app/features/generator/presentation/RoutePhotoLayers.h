#pragma once

#include "features/generator/presentation/RoutePhotoContent.h"

#include <QSizeF>
#include <QString>

class QPainter;

namespace vrex {

namespace routePhotoLook {
// The marker radius per unit of size factor, and how much the focus look grows holds and holes.
inline constexpr double markerRadius = 9;
inline constexpr double focusGrow = 1.35;
}  // namespace routePhotoLook

// Which layers a generator page draws over its photo, and how, from what it shows, the focus
// switch of the user's photo look and whether the generator's insights are on.
struct RoutePhotoLayers {
    double dim = 0;            // the darkening, 0 for the route and plain views
    bool focusDim = false;     // the darkening leaves holes at the holds
    bool band = false;         // the corridor band is drawn
    bool holds = false;        // the hold markers are drawn
    bool dyno = false;         // the dyno move is drawn
    bool detailedDyno = false; // ... as the diagnostic drawing rather than the hint

    static RoutePhotoLayers of(const RoutePhotoContent& content, bool focus, bool insights);

    // How much the markers grow: 1.35 with the focus dim, else 1.
    double holdGrow() const { return focusDim ? routePhotoLook::focusGrow : 1.0; }

    bool operator==(const RoutePhotoLayers&) const = default;
};

// Everything above the photo, over a canvas covering the whole photo: the darkening, the band, the
// markers and the dyno move (its hint labelled `dynoLabel`).
void paintRoutePhotoLayers(QPainter& painter, QSizeF size, const RoutePhotoContent& content,
                           const RoutePhotoLayers& layers, const QString& dynoLabel);

}  // namespace vrex
