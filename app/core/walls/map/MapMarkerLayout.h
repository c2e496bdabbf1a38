#pragma once

// Where a map's markers stand as the markers shown, the box and the zoom change, for every map that
// keeps its markers apart (the wall routes map, a competition's live map): spread once per set of
// markers, true spots and box at the last spread's zoom, spread again (and glided to) when the zoom
// has moved 8 % from it; the places shown are the glide's blend between the two spreads. Nothing is
// spread in an empty box: the map has not been laid out yet.
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace vrex {

class MapMarkerLayout {
public:
    // `markerSize`: a marker's diameter on the screen, which it keeps at every zoom.
    explicit MapMarkerLayout(double markerSize);

    // The markers shown (their ids in index order), their true spots in a box of that size. Spreads
    // again, without a glide, when the ids, the spots or the box differ from the last spread's;
    // answers whether it did. An empty box spreads nothing and keeps the last spread.
    bool sync(const QStringList& ids, const std::vector<QPointF>& spots, QSizeF box);

    // The zoom moved to `scale`, `glide` being the running glide's eased progress (1 when none
    // runs). From 8 % away from the last spread's scale the markers spread at the new scale: the
    // places shown now become the glide's start, the new spread its end. Answers whether a glide
    // is to start (from 0). Nothing before the first spread.
    bool zoomTo(double scale, double glide);

    // The places shown at the glide's eased progress t (0..1).
    std::vector<QPointF> shown(double t) const;

    double markerSize() const { return markerSize_; }
    double lastSpreadScale() const { return lastScale_; }
    QSizeF box() const { return box_; }
    const std::vector<QPointF>& from() const { return from_; }
    const std::vector<QPointF>& to() const { return to_; }
    const std::vector<QPointF>& spots() const { return spots_; }
    const QStringList& ids() const { return ids_; }
    // How many spreads ran (for the maps' tests and the benchmarks' checks).
    int spreadCount() const { return spreads_; }

private:
    std::vector<QPointF> spreadAt(double scale);

    double markerSize_;
    QStringList ids_;
    QSizeF box_;
    std::vector<QPointF> spots_;
    double lastScale_ = 1.0;
    std::vector<QPointF> from_;
    std::vector<QPointF> to_;
    int spreads_ = 0;
};

}  // namespace vrex
