#include "core/widgets/layout/ClickableUserAvatar.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/account/AccountProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/TapGuard.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// Sizes for the radius of 22 in use, as shares of the radius for any other.
namespace userAvatarMetrics {
constexpr double badgeShare = 0.72;  // 15.84 px at 22 (a diameter share of 0.36)
constexpr double badgeMin = 12;
constexpr double badgeMax = 18;
// The badge reaches one pixel beyond the circle; the widget keeps that pixel on every side.
constexpr int margin = 1;
}  // namespace userAvatarMetrics

AvatarLook userAvatarLook(double radius)
{
    namespace m = userAvatarMetrics;
    return AvatarLook{.radius = radius,
                      .margin = m::margin,
                      .badgeSize = std::clamp(radius * m::badgeShare, m::badgeMin, m::badgeMax)};
}

bool userAvatarIdIsBlank(const QString& id)
{
    return id.trimmed().isEmpty();
}

}  // namespace

ClickableUserAvatar::ClickableUserAvatar(QString userId, double radius, QWidget* parent)
    : AvatarView(userAvatarLook(radius), QAccessible::Button, parent), userId_(std::move(userId))
{
    if (userAvatarIdIsBlank(userId_)) return;

    watchL10n(this, [this](const l10n::AppLocalizations& l) { setAccessibleName(l.profileTitle()); });
    providers::watch(this, userByIdProvider(userId_), [this](const providers::AsyncValue<std::optional<AppUser>>& user) {
        const std::optional<AppUser>* record = user.valueOrNull();
        showRecord(record ? *record : std::nullopt);
    });
    setOnTap(TapGuard::wrap([this] {
        router::Router* router = router::Router::maybeOf(this);
        if (!router) return;
        // The id goes in as one path segment, so no character of it can lead elsewhere.
        router->push(QStringLiteral("/users/") + router::encodePathSegment(userId_));
    }));
}

void ClickableUserAvatar::showRecord(const std::optional<AppUser>& user)
{
    setPhoto(user ? user->photoUrl.value_or(QString()) : QString());
    setTier(user ? supportTierForUser(user->supportTierCents, user->supportTierId) : nullptr);
}

}  // namespace vrex
