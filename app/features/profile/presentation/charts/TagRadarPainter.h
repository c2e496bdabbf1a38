#pragma once

#include "core/theme/SharedColors.h"
#include "features/profile/domain/charts/RadarGeometry.h"

#include <QColor>
#include <QWidget>

class QPainter;

namespace vrex {

namespace radarLook {
// The grid's neutral grey, drawn at radarMetrics::gridOpacity in both modes.
inline constexpr QColor gridGrey = mediumGrey;
}  // namespace radarLook

// Draws the radar of the geometry on the opaque background colour it lies on: the grid, the data
// polygon with its dots and the labels in the label colour; only the centre dot when there are
// fewer than three tags.
void paintTagRadar(QPainter& painter, const RadarGeometry& geometry, const QColor& labelColour, const QColor& background);

// The radar of the counts over the whole widget, worked out anew on each paint; the labels in the
// theme's secondary text colour and through the profanity filter while it is on. It lies on a
// card, so its background is the theme's surface.
class TagRadarView : public QWidget {
    Q_OBJECT
public:
    explicit TagRadarView(SentTagCounts counts, QWidget* parent = nullptr);

    const SentTagCounts& counts() const { return counts_; }
    // The geometry of the current size with the labels as shown.
    RadarGeometry geometry() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SentTagCounts counts_;
};

}  // namespace vrex
