#include "features/profile/presentation/charts/TagRadarPainter.h"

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

}  // namespace

void paintTagRadar(QPainter& painter, const RadarGeometry& geometry, const QColor& labelColour)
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
    painter.setPen(QPen(withOpacity(radarLook::gridGrey, m::gridOpacity), m::gridWidth));
    painter.setBrush(Qt::NoBrush);
    for (const auto& ring : geometry.grid) painter.drawPolygon(radarPolygonOf(ring));
    for (const QLineF& spoke : geometry.spokes) painter.drawLine(spoke);

    painter.setPen(QPen(brand::blue, m::outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(withOpacity(brand::blue, m::fillOpacity));
    painter.drawPolygon(radarPolygonOf(geometry.points));
    painter.setPen(Qt::NoPen);
    painter.setBrush(brand::blue);
    for (const QPointF& point : geometry.points) painter.drawEllipse(point, m::pointRadius, m::pointRadius);

    const QFont font = TextStyle{.size = m::labelSize}.font();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(labelColour);
    for (const RadarLabel& label : geometry.labels) {
        const QSizeF box(metrics.horizontalAdvance(label.text) + 2, metrics.height());
        painter.drawText(QRectF(label.centre - QPointF(box.width() / 2, box.height() / 2), box), Qt::AlignCenter,
                         label.text);
    }
    painter.restore();
}

TagRadarView::TagRadarView(SentTagCounts counts, QWidget* parent) : QWidget(parent), counts_(std::move(counts))
{
    setObjectName(QStringLiteral("tagRadar"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

RadarGeometry TagRadarView::geometry() const { return radarGeometry(counts_, QSizeF(size())); }

void TagRadarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintTagRadar(painter, geometry(), colorsOf(this).textSecondary);
}

}  // namespace vrex
