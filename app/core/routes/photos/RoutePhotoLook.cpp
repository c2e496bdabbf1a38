/*
 * Turns the chosen view, a held press and the focus setting into what is drawn over a route photo
 * and which icon stands for the view. The functions keep no state of their own.
 */
#include "core/routes/photos/RoutePhotoLook.h"

namespace vrex {

namespace routeMarkerMetrics {
// Focus mode grows every hold by this much.
constexpr double focusGrow = 1.35;
}  // namespace routeMarkerMetrics

RoutePhotoOverlay routePhotoOverlayFor(PhotoView view, bool peeking)
{
    // Peeking wins over the view, so even dim75 shows an undarkened photo.
    if (peeking) return {.showMarkers = false, .dim = 0};
    return {.showMarkers = view != PhotoView::plain, .dim = photoViewDim(view)};
}

RouteMarkerLook routeMarkerLookFor(bool focus, double dim)
{
    // With dim 0 the focus setting has no effect.
    if (focus && dim > 0) return {.grow = routeMarkerMetrics::focusGrow, .glow = true};
    return {};
}

Glyph photoViewGlyph(PhotoView view)
{
    switch (view) {
    case PhotoView::route: return Glyph::visibility;
    case PhotoView::dim25: return Glyph::dimLight;
    case PhotoView::dim50: return Glyph::dimHalf;
    case PhotoView::dim75: return Glyph::dimDark;
    case PhotoView::plain: return Glyph::visibilityOff;
    }
    return Glyph::visibility;
}

}  // namespace vrex
