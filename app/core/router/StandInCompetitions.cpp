#include "core/router/StandInCompetitions.h"

#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"

#include <QPainter>

namespace vrex {

namespace pinnedCompStandInMetrics {
inline constexpr double radius = 16;
inline constexpr int padding = 16;
inline constexpr double titleSize = 15;
}  // namespace pinnedCompStandInMetrics

PinnedCompCard::PinnedCompCard(CompetitionEntity competition, QWidget* parent)
    : QWidget(parent), competition_(std::move(competition))
{
    setObjectName(QStringLiteral("pinnedCompCard"));
    setAccessibleName(competition_.name);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void PinnedCompCard::paintEvent(QPaintEvent*)
{
    namespace m = pinnedCompStandInMetrics;
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.surface);
    painter.drawRoundedRect(QRectF(rect()), m::radius, m::radius);
    QFont font = painter.font();
    font.setPixelSize(static_cast<int>(m::titleSize));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(competition_.status == CompetitionStatus::running ? colors.accent : colors.textPrimary);
    painter.drawText(rect().adjusted(m::padding, 0, -m::padding, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(competition_.name, Qt::ElideRight, width() - 2 * m::padding));
}

CoOrganizedCompsCard::CoOrganizedCompsCard(double sidePadding, QWidget* parent) : QWidget(parent), sidePadding_(sidePadding)
{
    setObjectName(QStringLiteral("coOrganizedCompsCard"));
    hide();
}

}  // namespace vrex
