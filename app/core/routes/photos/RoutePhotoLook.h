#pragma once

#include "core/photo_look/PhotoLook.h"
#include "core/widgets/Icons.h"

namespace vrex {

// What a route photo shows of its holds in the user's view: the markers unless the view is the
// photo alone, and the photo darkened by the view's amount. A press held on the photo (a peek)
// shows the photo alone.
struct RoutePhotoOverlay {
    bool showMarkers = true;
    double dim = 0;

    bool operator==(const RoutePhotoOverlay&) const = default;
};
RoutePhotoOverlay routePhotoOverlayFor(PhotoView view, bool peeking);

// The marker look over the photo: grown and ringed by a glow when the focus look is on over a
// darkened photo, else plain.
struct RouteMarkerLook {
    double grow = 1;
    bool glow = false;

    bool operator==(const RouteMarkerLook&) const = default;
};
RouteMarkerLook routeMarkerLookFor(bool focus, double dim);

// The icon of a view: an open eye for the route, three suns of growing darkness for the darkened
// views, a crossed-out eye for the photo alone.
Glyph photoViewGlyph(PhotoView view);

}  // namespace vrex
