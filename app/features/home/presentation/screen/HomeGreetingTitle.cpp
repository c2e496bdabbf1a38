/*
 * Builds the greeting row once and then refills it from the account data. A consumer watches the
 * current user and, when the uid is not empty, that user's stored record, and hands both to
 * present(), which sets the text, photo, tap and badge. A change of language marks the same
 * consumer for a rebuild, so new texts and new data take one path.
 */
#include "features/home/presentation/screen/HomeGreetingTitle.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/support/SupportTiers.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/layout/AvatarView.h"
#include "features/home/domain/screen/HomeScreenRules.h"
#include "features/home/presentation/screen/HomeLinks.h"
#include "platform/providers/WidgetRef.h"

#include <QHBoxLayout>

namespace vrex {

HomeGreetingTitle::HomeGreetingTitle(QWidget* parent) : QWidget(parent)
{
    namespace m = homeGreetingMetrics;
    setObjectName(QStringLiteral("homeGreetingTitle"));
    AvatarLook look;
    look.radius = m::avatarRadius;
    avatar_ = new AvatarView(look, QAccessible::Button, this);
    avatar_->setObjectName(QStringLiteral("homeAvatar"));
    avatar_->setFixedSize(static_cast<int>(2 * m::avatarRadius), static_cast<int>(2 * m::avatarRadius));
    greeting_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; }, this);
    greeting_->setObjectName(QStringLiteral("homeGreeting"));
    greeting_->setMaxLines(1);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    row_->addWidget(avatar_, 0, Qt::AlignVCenter);
    row_->addSpacing(m::avatarGap);
    row_->addWidget(greeting_, 0, Qt::AlignVCenter);
    badgeSlot_ = new QWidget(this);
    auto* slot = new QHBoxLayout(badgeSlot_);
    // The gap before the badge is a margin of the slot itself, so hiding the slot also gives back
    // those 8 px.
    slot->setContentsMargins(m::badgeGap, 0, 0, 0);
    badgeSlot_->hide();
    row_->addWidget(badgeSlot_, 0, Qt::AlignVCenter);
    row_->addStretch(1);

    auto* consumer = new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        const std::optional<AppUser> user = ref.watch(currentUserProvider);
        // Stays empty while the record has no value; present() then takes the photo from the user
        // and shows no badge.
        std::optional<AppUser> stored;
        if (user && !user->uid.isEmpty()) {
            const auto record = ref.watch(userByIdProvider(user->uid));
            if (const auto* value = record.valueOrNull()) stored = *value;
        }
        present(user, stored);
    });
    watchL10n(this, [consumer](const l10n::AppLocalizations&) { consumer->markNeedsBuild(); });
}

void HomeGreetingTitle::present(const std::optional<AppUser>& user, const std::optional<AppUser>& stored)
{
    namespace m = homeGreetingMetrics;
    const auto l = l10nOf(this);
    const QString name = homeGreetingName(user, stored, l->roleClimber());
    greeting_->setText(l->homeGreeting() + QStringLiteral(", ") + name + QLatin1Char('!'));
    const bool signedIn = user && !user->uid.isEmpty();
    // The stored record's photo wins over the signed-in user's own.
    std::optional<QString> photo = stored && stored->photoUrl ? stored->photoUrl : user ? user->photoUrl : std::nullopt;
    avatar_->setPhoto(signedIn && photo ? *photo : QString());
    avatar_->setInitial(QString());
    avatar_->setAccessibleName(l->profileTitle());
    // Both states are written out, because after a sign-out the same avatar must lose its earlier
    // tap and cursor.
    avatar_->setOnTap(signedIn ? TapGuard::wrap([this] { homeGoFrom(this, QStringLiteral("/profile")); }) : std::function<void()>());
    avatar_->setCursor(signedIn ? Qt::PointingHandCursor : Qt::ArrowCursor);

    const SupportTier* tier = stored ? supportTierForUser(stored->supportTierCents, stored->supportTierId) : nullptr;
    // Tiers are compared by address, so a rebuild with the same tier keeps the badge widget. When
    // the first call has no tier, both sides are null and the slot stays hidden as the constructor
    // left it. Going from a tier to none passes this line, deletes the badge and hides the slot.
    if (tier == tier_) return;
    tier_ = tier;
    delete badge_;
    badge_ = nullptr;
    if (tier) {
        badge_ = new SupportTierBadge(*tier, m::badgeSize, badgeSlot_);
        badge_->setObjectName(QStringLiteral("homeSupportBadge"));
        badgeSlot_->layout()->addWidget(badge_);
    }
    badgeSlot_->setVisible(tier != nullptr);
}

}  // namespace vrex
