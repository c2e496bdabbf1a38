/*
 * Holds two sets of marker places, the last spread and the one it is glided to from, and blends
 * them on request. A sync sets both to the same spread, so nothing moves; a zoom takes the places
 * shown at that moment as the new start, so one arriving during a glide causes no jump.
 */
#include "core/walls/map/WallMapMarkerLayout.h"

#include "core/walls/map/MarkerSpread.h"
#include "core/walls/map/WallMapRules.h"

namespace vrex {

std::vector<QPointF> WallMapMarkerLayout::spreadAt(double scale)
{
    ++spreads_;
    // Markers keep their screen size, so at zoom s they are 1/s as large on the plan.
    return spreadMarkers(spots_, box_, wallMapRules::markerSize / scale);
}

bool WallMapMarkerLayout::sync(const QStringList& ids, const std::vector<QPointF>& spots, QSizeF box)
{
    if (synced_ && ids == ids_ && box == box_ && to_.size() == std::size_t(ids.size())) {
        spots_ = spots;
        return false;
    }
    synced_ = true;
    ids_ = ids;
    box_ = box;
    spots_ = spots;
    to_ = spreadAt(lastScale_);
    from_ = to_;
    return true;
}

bool WallMapMarkerLayout::zoomTo(double scale, double glide)
{
    if (scale <= 0 || !mapZoomNeedsRespread(scale, lastScale_)) return false;
    // Taken before to_ is replaced, because shown() blends from_ with the old to_.
    from_ = shown(glide);
    lastScale_ = scale;
    to_ = spreadAt(scale);
    return true;
}

std::vector<QPointF> WallMapMarkerLayout::shown(double t) const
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
