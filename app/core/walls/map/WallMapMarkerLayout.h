#pragma once

// Where the map's markers stand as the routes shown, the box and the zoom change: spread once per
// set of routes and box size at the last spread's zoom, spread again (and glided to) when the zoom
// has moved 8 % from it; the places shown are the glide's blend between the two spreads.
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace vrex {

class WallMapMarkerLayout {
public:
    // The routes shown (their ids in index order), their true spots in a box of that size. Spreads
    // again, without a glide, when the ids or the box differ from the last spread's; answers
    // whether it did.
    bool sync(const QStringList& ids, const std::vector<QPointF>& spots, QSizeF box);

    // The zoom moved to `scale`, `glide` being the running glide's eased progress (1 when none
    // runs). From 8 % away from the last spread's scale the markers spread at the new scale: the
    // places shown now become the glide's start, the new spread its end. Answers whether a glide
    // is to start (from 0).
    bool zoomTo(double scale, double glide);

    // The places shown at the glide's eased progress t (0..1).
    std::vector<QPointF> shown(double t) const;

    double lastSpreadScale() const { return lastScale_; }
    const std::vector<QPointF>& from() const { return from_; }
    const std::vector<QPointF>& to() const { return to_; }
    const std::vector<QPointF>& spots() const { return spots_; }
    const QStringList& ids() const { return ids_; }
    // How many spreads ran (for the map's tests and the benchmark's checks).
    int spreadCount() const { return spreads_; }

private:
    std::vector<QPointF> spreadAt(double scale);

    QStringList ids_;
    bool synced_ = false;
    QSizeF box_;
    std::vector<QPointF> spots_;
    double lastScale_ = 1.0;
    std::vector<QPointF> from_;
    std::vector<QPointF> to_;
    int spreads_ = 0;
};

}  // namespace vrex
