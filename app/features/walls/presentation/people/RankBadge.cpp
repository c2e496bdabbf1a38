/*
 * Draws a leaderboard place as centred text, either a medal or a number. The rank is the only
 * state: the text, style and accessible name are all derived from it.
 */
#include "features/walls/presentation/people/RankBadge.h"

#include "core/theme/ThemeScope.h"
#include "features/walls/domain/people/WallRanking.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace {

TextStyle rankBadgeStyle(const QWidget* widget, int rank)
{
    namespace m = rankBadgeMetrics;
    // Medals are drawn at 28 in the normal weight, numbers at 16 and weight 700.
    if (rankHasMedal(rank)) return TextStyle{.size = m::medalSize, .color = colorsOf(widget).textPrimary};
    return TextStyle{.size = m::numberSize, .weight = m::numberWeight, .color = colorsOf(widget).textSecondary};
}

}  // namespace

RankBadge::RankBadge(int rank, QWidget* parent) : QWidget(parent), rank_(rank)
{
    setObjectName(QStringLiteral("rankBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setAccessibleName(text());
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void RankBadge::setRank(int rank)
{
    if (rank_ == rank) return;
    rank_ = rank;
    setAccessibleName(text());
    update();
}

QString RankBadge::text() const
{
    return rankBadgeText(rank_);
}

QSize RankBadge::sizeHint() const
{
    // The height is measured at the medal size whatever the rank is, so a badge going from third
    // to fourth place keeps its size. That is why setRank needs a repaint but no updateGeometry.
    const QFontMetricsF metrics(TextStyle{.size = rankBadgeMetrics::medalSize}.font());
    return QSize(rankBadgeMetrics::width, int(std::ceil(metrics.height())));
}

void RankBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const TextStyle style = rankBadgeStyle(this, rank_);
    painter.setFont(style.font());
    painter.setPen(style.color);
    painter.drawText(QRectF(rect()), Qt::AlignCenter, text());
}

}  // namespace vrex
