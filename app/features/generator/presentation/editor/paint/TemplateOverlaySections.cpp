/*
 * Draws the reach circle with a human figure in it, and the wall's sections with their boundaries,
 * labels and the hatched parts beyond floor and ceiling. Template positions are fractions of the
 * photo, with y growing downwards, and go through in_.mapping to reach the screen. paintReach
 * hands its screen centre and radius to paintFigure, while paintSections passes the two outer
 * bands to paintHatch. Painting order matters throughout, because each later step covers the
 * earlier ones.
 */
#include "app/l10n/AppLocalizations.h"
#include "core/theme/SharedColors.h"
#include "features/generator/presentation/editor/paint/TemplateOverlayPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace templateOverlaySections {
// Horizontal distance between hatch lines in the painter's units; as the lines run at 45 degrees,
// the gap across them is about 8.5.
inline constexpr double hatchStep = 12;
inline constexpr double floorGap = 16;
inline const QColor labelFill = withAlpha(onPhoto::veil, 158);
// The floor and the ceiling are named in the setters' own words in every language.
inline constexpr char floorWord[] = "PODLAHA";
inline constexpr char ceilingWord[] = "STROP";
}  // namespace templateOverlaySections

void TemplateOverlayPainter::paintReach(QPainter& painter) const
{
    namespace look = templateOverlayLook;
    const ReachCircle& reach = in_.wallTemplate.reach();
    const QPointF centre = in_.mapping.toScreen(reach.x, reach.y);
    // The radius is a fraction of the photo's width only, so the shape stays a circle on a photo
    // that is not square: r 0.1 on a rect 800 wide at scale 2 gives 160.
    const double radius = reach.r * in_.mapping.photoRect().width() * in_.mapping.scale();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(look::reach, 0.16));
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(Qt::NoBrush);
    // The dark 4.5 stroke goes under the 2.5 coloured one, leaving a dark rim of 1 on either side
    // that keeps the circle readable on a bright photo.
    painter.setPen(QPen(withAlpha(onPhoto::veil, 89), 4.5));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(look::reach, 2.5));
    painter.drawEllipse(centre, radius, radius);
    paintFigure(painter, centre, radius);
    painter.restore();
}

// Sizes and offsets are shares of R, so the figure grows with the circle. Pen and brush are left
// changed; paintReach's save and restore undo that.
void TemplateOverlayPainter::paintFigure(QPainter& painter, QPointF c, double R) const
{
    namespace look = templateOverlayLook;
    // The minimum widths keep the strokes visible on a small circle: R 200 gives 10 and 6, R 50
    // gives 4.5 and 2.5.
    const QPen dark(withAlpha(onPhoto::veil, 115), std::max(0.05 * R, 4.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen light(onPhoto::ink, std::max(0.03 * R, 2.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const double armY = c.y() - 0.1 * R;
    // Half the circle's chord at arm height, by Pythagoras: about 0.995 R, which puts both hands
    // exactly on the circle.
    const double w = std::sqrt(std::max(0.0, R * R - (0.1 * R) * (0.1 * R)));
    const QPointF hip = c + QPointF(0, 0.32 * R);
    const QLineF lines[] = {
        QLineF(c + QPointF(0, -0.2 * R), hip),
        QLineF(QPointF(c.x() - w, armY), QPointF(c.x() + w, armY)),
        QLineF(hip, c + QPointF(-0.32 * R, 0.9 * R)),
        QLineF(hip, c + QPointF(0.32 * R, 0.9 * R)),
    };
    const QPointF head = c + QPointF(0, -0.34 * R);
    painter.setBrush(Qt::NoBrush);
    // The whole figure is drawn dark first and then light, so no dark outline crosses a light limb
    // at the joints.
    for (const QPen& pen : {dark, light}) {
        painter.setPen(pen);
        for (const QLineF& l : lines) painter.drawLine(l);
        painter.drawEllipse(head, 0.1 * R, 0.1 * R);
    }
    const double hand = std::max(0.035 * R, 4.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look::reach);
    painter.drawEllipse(QPointF(c.x() - w, armY), hand, hand);
    painter.drawEllipse(QPointF(c.x() + w, armY), hand, hand);
}

void TemplateOverlayPainter::paintHatch(QPainter& painter, const QPainterPath& bandPath) const
{
    const QRectF rect = bandPath.boundingRect();
    if (rect.isEmpty()) return;
    painter.save();
    // The hatch lines stick out of the band on both sides, so they are clipped to it;
    // IntersectClip also keeps a clip the caller has set.
    painter.setClipPath(bandPath, Qt::IntersectClip);
    painter.fillPath(bandPath, withAlpha(onPhoto::veil, 71));
    // One path for all the lines: one paint instead of one a line.
    QPainterPath lines;
    const double h = rect.height();
    // Each line rises to the right by the band's height, so the first starts that far left of the
    // band to fill its top left corner. A band from 0 to 100, 40 high, gets lines from x = -40,
    // -28 and so on to 92.
    for (double x = rect.left() - h; x < rect.right(); x += templateOverlaySections::hatchStep) {
        lines.moveTo(x, rect.bottom());
        lines.lineTo(x + h, rect.top());
    }
    painter.strokePath(lines, QPen(withAlpha(onPhoto::ink, 89), 1.5));
    painter.restore();
}

void TemplateOverlayPainter::paintSections(QPainter& painter) const
{
    namespace s = templateOverlaySections;
    const WallTemplate& t = in_.wallTemplate;
    const QList<double>& bounds = t.bounds();
    const QList<WallSection>& sections = t.sections();
    if (bounds.size() < 2) return;
    // Sections lie between neighbouring bounds, so n bounds make n - 1 sections; taking the
    // smaller count keeps both indexes in range when the lists disagree.
    const qsizetype count = std::min(sections.size(), bounds.size() - 1);
    painter.save();
    for (qsizetype i = 0; i < count; ++i) {
        const QColor fill = i % 2 == 0 ? withAlpha(onPhoto::ink, 18) : withAlpha(onPhoto::veil, 36);
        painter.fillPath(band(bounds[i], bounds[i], bounds[i + 1], bounds[i + 1]), fill);
    }
    for (qsizetype i = 0; i < bounds.size(); ++i) {
        const bool outer = i == 0 || i == bounds.size() - 1;
        line(painter, QPointF(0, bounds[i]), QPointF(1, bounds[i]), outer ? onPhoto::ink : withAlpha(onPhoto::ink, 230),
             outer ? 3 : 2);
    }
    // Labels sit 3% in from the photo's left edge but never left of labelMinX, so they stay in
    // view when that edge moves off the screen.
    const auto labelX = [&](double y) {
        QPointF p = in_.mapping.toScreen(0.03, y);
        p.setX(std::max(p.x(), templateOverlayLook::labelMinX));
        return p;
    };
    static const QString dot = QStringLiteral("  ·  ");
    for (qsizetype i = 0; i < count; ++i) {
        const QString angle = in_.l10n ? angleText(*in_.l10n, sections[i].angleDeg) : QString();
        const QString text = QString::number(i + 1) + dot + meters(sections[i].lengthM) + dot + angle;
        paintTemplatePill(painter, text, labelX((bounds[i] + bounds[i + 1]) / 2), s::labelFill, {.alignLeft = true});
    }
    // Bounds run from the floor upwards, so the first has the largest y. With 0.9 first and 0.1
    // last, the hatch covers 0.9 to 1 and 0 to 0.1.
    const double lowest = bounds.first();
    const double highest = bounds.last();
    paintHatch(painter, band(lowest, lowest, 1, 1));
    paintHatch(painter, band(0, 0, highest, highest));
    // The two words are painted after the hatch so its lines do not run through them; floorGap is
    // added on screen, so zooming does not change it.
    paintTemplatePill(painter, QString::fromLatin1(s::floorWord), labelX(lowest) + QPointF(0, s::floorGap), s::labelFill,
                      {.alignLeft = true, .small = true});
    paintTemplatePill(painter, QString::fromLatin1(s::ceilingWord), labelX(highest) - QPointF(0, s::floorGap), s::labelFill,
                      {.alignLeft = true, .small = true});
    painter.restore();
}

}  // namespace vrex
