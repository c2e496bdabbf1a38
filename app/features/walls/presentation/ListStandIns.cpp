#include "features/walls/presentation/ListStandIns.h"

#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"
#include "core/account/AccountProviders.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"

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

QString generatorTriedKey(const QString& uid)
{
    return QStringLiteral("generator_tried_") + uid;
}

namespace {
QCoro::Task<> storeGeneratorTried(std::shared_ptr<preferences::PreferencesStore> store, QString key)
{
    try {
        co_await store->setBool(key, true);
    } catch (...) {
        // Only a hint shown once more; nothing to tell the climber.
    }
}
}  // namespace

void markGeneratorTried(const QWidget* context)
{
    const std::optional<AppUser> user = providers::read(context, currentUserProvider);
    if (!user || user->uid.isEmpty()) return;
    providers::read(context, generatorTriedProvider.notifier())->setState(true);
    std::shared_ptr<preferences::PreferencesStore> store;
    try {
        store = providers::read(context, preferences::preferencesProvider);
    } catch (...) {
        return;
    }
    if (store) runUnawaited(storeGeneratorTried(store, generatorTriedKey(user->uid)));
}

PinnedCompCard::PinnedCompCard(CompetitionEntity competition, QWidget* parent)
    : QWidget(parent), competition_(std::move(competition))
{
    setObjectName(QStringLiteral("pinnedCompCard"));
    setAccessibleName(competition_.title);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void PinnedCompCard::paintEvent(QPaintEvent*)
{
    namespace m = listStandInMetrics;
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
                     painter.fontMetrics().elidedText(competition_.title, Qt::ElideRight, width() - 2 * m::padding));
}

SponsoredListCard::SponsoredListCard(SponsoredListPlan plan, int adIndex, std::int64_t seed, bool, QWidget* parent)
    : QWidget(parent), plan_(std::move(plan)), adIndex_(adIndex), seed_(seed)
{
    setObjectName(QStringLiteral("sponsoredListCard"));
    if (const auto picked = campaign()) setAccessibleName(picked->title);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

std::optional<SponsoredCampaign> SponsoredListCard::campaign() const
{
    if (adIndex_ < 0) return std::nullopt;
    return pickCampaign(plan_.campaigns, adIndex_, seed_);
}

void SponsoredListCard::paintEvent(QPaintEvent*)
{
    namespace m = listStandInMetrics;
    const auto picked = campaign();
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
    painter.drawText(rect().adjusted(m::padding, 0, -m::padding, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(picked->title, Qt::ElideRight, width() - 2 * m::padding));
}

}  // namespace vrex
