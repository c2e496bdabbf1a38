/*
 * Draws a sponsored slot as a rounded card with one line of text. The constructor and paintEvent
 * both ask campaign() for the pick, which is worked out anew from the stored plan, slot index and
 * seed. Nothing is cached, so these three inputs decide what shows.
 */
#include "features/walls/presentation/ListStandIns.h"

#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdint>

namespace vrex {

namespace listStandInMetrics {
inline constexpr double radius = 16;
inline constexpr int padding = 16;
inline constexpr double titleSize = 15;
}  // namespace listStandInMetrics

SponsoredListCard::SponsoredListCard(SponsoredListPlan plan, int adIndex, std::int64_t seed, bool, QWidget* parent)
    : QWidget(parent), plan_(std::move(plan)), adIndex_(adIndex), seed_(seed)
{
    setObjectName(QStringLiteral("sponsoredListCard"));
    if (const auto picked = campaign()) setAccessibleName(picked->title);
    // Colours are read during painting, so a repaint is enough after a theme change.
    watchTheme(this, [this](const AppTheme&) { update(); });
}

std::optional<SponsoredCampaign> SponsoredListCard::campaign() const
{
    // A negative index means no campaign, whatever the plan holds.
    if (adIndex_ < 0) return std::nullopt;
    return pickCampaign(plan_.campaigns, adIndex_, seed_);
}

void SponsoredListCard::paintEvent(QPaintEvent*)
{
    namespace m = listStandInMetrics;
    const auto picked = campaign();
    // Without a campaign the widget keeps its place but paints nothing.
    if (!picked) return;
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.surface);
    painter.drawRoundedRect(QRectF(rect()), m::radius, m::radius);
    QFont font = painter.font();
    font.setPixelSize(static_cast<int>(m::titleSize));
    painter.setFont(font);
    painter.setPen(colors.textPrimary);
    // The text rectangle and the eliding width both leave out 16 px on each side, so they must
    // change together.
    painter.drawText(rect().adjusted(m::padding, 0, -m::padding, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(picked->title, Qt::ElideRight, width() - 2 * m::padding));
}

}  // namespace vrex
