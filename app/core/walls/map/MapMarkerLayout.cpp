/*
 * Holds two spreads of a map's markers, a glide's start and end, and blends them on request. New
 * markers or a new box replace both at once, so nothing glides, while a zoom keeps the places now
 * shown as the start and computes only a new end. Both paths spread the true spots, never already
 * spread ones, so displacements do not pile up.
 */
#include "core/walls/map/MapMarkerLayout.h"

#include "core/walls/map/MarkerSpread.h"
#include "core/walls/map/WallMapRules.h"

namespace vrex {

namespace {

bool markerBoxLaidOut(QSizeF box)
{
    return box.width() > 0 && box.height() > 0;
}

}  // namespace

MapMarkerLayout::MapMarkerLayout(double markerSize) : markerSize_(markerSize) {}

std::vector<QPointF> MapMarkerLayout::spreadAt(double scale)
{
    ++spreads_;
    // Markers keep their screen size, so at zoom s they cover 1/s as much of the map.
    return spreadMarkers(spots_, box_, markerSize_ / scale);
}

bool MapMarkerLayout::sync(const QStringList& ids, const std::vector<QPointF>& spots, QSizeF box)
{
    if (!markerBoxLaidOut(box)) return false;
    // box_ starts as Qt's invalid size, so the first laid-out box always gets past this test.
    if (box == box_ && ids == ids_ && spots == spots_ && to_.size() == std::size_t(ids.size())) return false;
    ids_ = ids;
    box_ = box;
    spots_ = spots;
    to_ = spreadAt(lastScale_);
    from_ = to_;
    return true;
}

bool MapMarkerLayout::zoomTo(double scale, double glide)
{
    // Written as a negation so that a NaN scale is refused too.
    if (!markerBoxLaidOut(box_) || !(scale > 0)) return false;
    if (!mapZoomNeedsRespread(scale, lastScale_)) return false;
    // Must run before to_ is replaced: it blends the old pair, so a glide cut short goes on from
    // where the markers stand instead of jumping.
    from_ = shown(glide);
    lastScale_ = scale;
    to_ = spreadAt(scale);
    return true;
}

std::vector<QPointF> MapMarkerLayout::shown(double t) const
{
    std::vector<QPointF> places;
    places.reserve(to_.size());
    for (std::size_t i = 0; i < to_.size(); ++i) {
        if (i < from_.size()) places.push_back(from_[i] + (to_[i] - from_[i]) * t);
        else places.push_back(to_[i]);
    }
    return places;
}

}  // namespace vrex
