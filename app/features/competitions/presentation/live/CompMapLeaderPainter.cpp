/*
 * Draws the leaders that compMapLeaders works out from the true spots, the shown pin centres and
 * the scale. The lines are drawn in one pass and the dots in a second, so that no translucent line
 * lies over a dot.
 */
#include "features/competitions/presentation/live/CompMapLeaderPainter.h"

#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "features/competitions/presentation/live/CompMapPins.h"

#include <QPainter>

namespace vrex {

CompMapLeaderPainter::CompMapLeaderPainter(std::vector<QPointF> spots, std::vector<QPointF> shown, double scale)
    : spots_(std::move(spots)), shown_(std::move(shown)), scale_(compMapPaintedScale(scale))
{
}

void CompMapLeaderPainter::paint(QPainter& painter) const
{
    namespace m = compMapLeaderLook;
    const std::vector<CompMapLeader> leaders = compMapLeaders(spots_, shown_, scale_);
    if (leaders.empty()) return;
    const QColor white = withOpacity(onPhoto::ink, m::opacity);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Dividing by the scale cancels the zoom: with scale_ at 3 the pen is 0.5 content pixels wide,
    // which is 1.5 on the screen.
    painter.setPen(QPen(white, m::width / scale_, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    for (const CompMapLeader& leader : leaders) painter.drawLine(leader.line);
    painter.setPen(Qt::NoPen);
    painter.setBrush(onPhoto::ink);
    const double r = m::dotRadius / scale_;
    for (const CompMapLeader& leader : leaders) painter.drawEllipse(leader.line.p1(), r, r);
    painter.restore();
}

bool CompMapLeaderPainter::shouldRepaint(const CompMapLeaderPainter& old) const
{
    // Compares the scales after compMapPaintedScale, so zooms it maps to one value need no
    // repaint.
    return spots_ != old.spots_ || shown_ != old.shown_ || scale_ != old.scale_;
}

}  // namespace vrex
