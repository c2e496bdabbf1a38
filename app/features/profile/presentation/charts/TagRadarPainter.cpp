#include "features/profile/presentation/charts/TagRadarPainter.h"

#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/AppColors.h"
#include "core/theme/TextStyle.h"
#include "core/theme/ThemeScope.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace vrex {

namespace {

QPolygonF radarPolygonOf(const std::vector<QPointF>& points) { return QPolygonF(QList<QPointF>(points.begin(), points.end())); }

// The colour at its opacity laid over an opaque one, itself opaque.
QColor radarOver(const QColor& top, double opacity, const QColor& under)
{
    const auto mix = [opacity](double t, double u) { return t * opacity + u * (1 - opacity); };
    return QColor::fromRgbF(float(mix(top.redF(), under.redF())), float(mix(top.greenF(), under.greenF())),
                            float(mix(top.blueF(), under.blueF())));
}

QPainterPath radarGridPath(const RadarGeometry& geometry)
{
    QPainterPath grid;
    for (const auto& ring : geometry.grid) {
        grid.addPolygon(radarPolygonOf(ring));
        grid.closeSubpath();
    }
    for (const QLineF& spoke : geometry.spokes) {
        grid.moveTo(spoke.p1());
        grid.lineTo(spoke.p2());
    }
    return grid;
}

}  // namespace

void paintTagRadar(QPainter& painter, const RadarGeometry& geometry, const QColor& labelColour, const QColor& background)
{
    namespace m = radarMetrics;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (geometry.centreDotOnly) {
        painter.setPen(QPen(brand::white, m::centreDotOutline));
        painter.setBrush(brand::blue);
        painter.drawEllipse(geometry.centre, m::centreDotRadius, m::centreDotRadius);
        painter.restore();
        return;
    }
    // Translucent strokes and fills are blended span by span (and handed to worker threads by the
    // raster engine), which costs many times an opaque colour: the look of the grid under the
    // translucent data polygon is drawn in opaque colours worked out over the card's background.
    const QColor gridColour = radarOver(radarLook::gridGrey, m::gridOpacity, background);
    const QColor fillColour = radarOver(brand::blue, m::fillOpacity, background);
    const QColor gridInFill = radarOver(radarLook::gridGrey, m::gridOpacity, fillColour);
    const QPainterPath grid = radarGridPath(geometry);
    const QPolygonF data = radarPolygonOf(geometry.points);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(gridColour, m::gridWidth));
    painter.drawPath(grid);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColour);
    painter.drawPolygon(data);
    // The grid again where the data polygon covers it, as it would show through the fill.
    QPainterPath under;
    for (const QLineF& line : geometry.gridUnderData) {
        under.moveTo(line.p1());
        under.lineTo(line.p2());
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(gridInFill, m::gridWidth));
    painter.drawPath(under);

    painter.setPen(QPen(brand::blue, m::outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(data);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brand::blue);
    QPainterPath dots;
    for (const QPointF& point : geometry.points) dots.addEllipse(point, m::pointRadius, m::pointRadius);
    painter.drawPath(dots);

    const QFont font = TextStyle{.size = m::labelSize}.font();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(labelColour);
    for (const RadarLabel& label : geometry.labels) {
        const QPointF baseline(label.centre.x() - metrics.horizontalAdvance(label.text) / 2,
                               label.centre.y() + (metrics.ascent() - metrics.descent()) / 2);
        painter.drawText(baseline, label.text);
    }
    painter.restore();
}

TagRadarView::TagRadarView(SentTagCounts counts, QWidget* parent) : QWidget(parent), counts_(std::move(counts))
{
    setObjectName(QStringLiteral("tagRadar"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    watchTheme(this, [this](const AppTheme&) { update(); });
    profanityScope.watch(this, [this](const bool&) { update(); });
}

RadarGeometry TagRadarView::geometry() const
{
    RadarGeometry geometry = radarGeometry(counts_, QSizeF(size()));
    // Tags are written by route authors, so the labels pass the profanity filter like every text of
    // other climbers.
    for (RadarLabel& label : geometry.labels) label.text = censorFor(this, label.text);
    return geometry;
}

void TagRadarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const AppColors colours = colorsOf(this);
    paintTagRadar(painter, geometry(), colours.textSecondary, colours.surface);
}

}  // namespace vrex
