/*
 * Draws a round map marker with its grade in the middle and hands taps to its owner. The widget is
 * larger than the circle by a margin on each side, and everything is painted around its centre,
 * which is also the point centreOn places on the map. The highlight enlarges the circle, shadow,
 * border and label by the same factor and adds a glow. Painting runs from back to front: shadow,
 * glow, border disc, coloured disc, grade.
 */
#include "core/walls/map/WallMapMarker.h"

#include "core/theme/SharedColors.h"
#include "core/theme/TextStyle.h"
#include "core/walls/map/WallMapRules.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrex {

WallMapMarker::WallMapMarker(QString gradeLabel, QString name, QColor colour, bool highlighted,
                             std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), gradeLabel_(std::move(gradeLabel)), name_(std::move(name)), colour_(colour),
      highlighted_(highlighted)
{
    setObjectName(QStringLiteral("wallMapMarker"));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    // The diameter is rounded up so that a scaled, fractional circle still fits; the margin is
    // room for what is drawn outside it.
    const int side = int(std::ceil(diameter())) + 2 * wallMapMarkerLook::margin;
    setFixedSize(side, side);
    setRingRadius(diameter() / 2 + 1);
    setOnTap(std::move(onTap));
    // The parameters are taken by value, so passing the members hands over copies and the moves
    // inside do not empty their own source.
    setLabels(gradeLabel_, name_);
}

double WallMapMarker::diameter() const
{
    return wallMapRules::markerSize * (highlighted_ ? wallMapRules::highlightScale : 1.0);
}

void WallMapMarker::setLabels(QString gradeLabel, QString name)
{
    gradeLabel_ = std::move(gradeLabel);
    name_ = std::move(name);
    setToolTip(name_);
    // The name comes first, so a marker named Arete with grade 6a is announced as "Arete 6a".
    setAccessibleName(name_ + QLatin1Char(' ') + gradeLabel_);
    update();
}

void WallMapMarker::setOpacity(double opacity)
{
    if (opacity_ == opacity) return;
    opacity_ = opacity;
    update();
}

void WallMapMarker::centreOn(QPointF point)
{
    // The point is in the parent's coordinates. Widgets stand on whole pixels, so for a 40 px
    // widget x = 100.4 gives a left edge of 80.
    move(int(std::lround(point.x() - width() / 2.0)), int(std::lround(point.y() - height() / 2.0)));
}

void WallMapMarker::paintEvent(QPaintEvent*)
{
    namespace m = wallMapMarkerLook;
    // A fully faded marker skips all its drawing.
    if (opacity_ <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(opacity_);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double k = highlighted_ ? wallMapRules::highlightScale : 1.0;
    const double radius = diameter() / 2;
    painter.setPen(Qt::NoPen);
    // The shadow: a soft disc below, in rings fading out over the blur.
    const int rings = 4;
    // Goes from the widest ring to the narrowest, each with a quarter of the shadow's opacity; the
    // discs overlap, so the shadow is darkest near the marker and fades outwards.
    for (int i = rings; i >= 1; --i) {
        const double spread = m::shadowBlur * k * i / rings;
        painter.setBrush(withAlpha(shadowInk, int(255 * m::shadowOpacity / rings)));
        painter.drawEllipse(centre + QPointF(0, m::shadowOffsetY * k), radius + spread - 1, radius + spread - 1);
    }
    if (highlighted_) {
        // Drawn before the discs, so only the rim that reaches beyond the marker's edge remains
        // visible.
        painter.setBrush(withAlpha(onPhoto::ink, int(255 * m::glowOpacity)));
        painter.drawEllipse(centre, radius + m::glowSpread, radius + m::glowSpread);
    }
    const double border = (highlighted_ ? m::highlightBorder : m::border) * k;
    painter.setBrush(onPhoto::ink);
    // The border is not stroked: this full disc shows as a ring around the smaller coloured one
    // drawn over it.
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(colour_);
    painter.drawEllipse(centre, radius - border, radius - border);

    // The grade, white and bold, shrunk to fit the circle less the inset on each side.
    TextStyle label;
    label.size = m::labelSize * k;
    label.weight = m::labelWeight;
    const QFont font = label.font();
    const double room = diameter() - 2 * m::labelInset * k;
    const QFontMetricsF metrics(font);
    const double wide = metrics.horizontalAdvance(gradeLabel_);
    // Only ever shrinks: a label 40 wide in a room of 30 is scaled by 0.75, while a shorter one
    // keeps its size. An empty label has no width and stays at 1.
    const double fit = wide > room && wide > 0 ? room / wide : 1.0;
    painter.setFont(font);
    painter.setPen(onPhoto::ink);
    // Moving the origin to the centre before scaling makes the label shrink towards the middle of
    // the circle; the box below is therefore laid around (0, 0).
    painter.translate(centre);
    painter.scale(fit, fit);
    const QRectF box(-wide / 2 - 1, -metrics.height() / 2, wide + 2, metrics.height());
    painter.drawText(box, Qt::AlignCenter, gradeLabel_);
}

}  // namespace vrex
