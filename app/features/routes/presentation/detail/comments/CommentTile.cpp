/*
 * Lays out one comment and keeps its name, photo, badge and texts current. What the viewer may do
 * is settled once in the constructor, so a changed viewer needs a new tile. Later updates come
 * from the live profile, the profanity filter and the language; all of them end in showTexts(),
 * which rebuilds the visible strings from the raw values kept in the members. The watches
 * therefore start only after the child widgets exist.
 */
#include "features/routes/presentation/detail/comments/CommentTile.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilter.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/social/people/PersonAvatar.h"
#include "core/social/shield/ContentMenu.h"
#include "core/support/SupportTiers.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/AuthorNames.h"
#include "core/utils/TimeAgo.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "features/routes/presentation/detail/comments/CommentAscentBadge.h"
#include "features/routes/presentation/detail/comments/CommentDeleteButton.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

namespace tileSize = commentTileMetrics;

CommentTile::CommentTile(RouteComment comment, CommentTileViewer viewer, std::function<void(bool ask)> onDelete,
                         QWidget* parent)
    : QWidget(parent), comment_(std::move(comment)), viewer_(std::move(viewer))
{
    setObjectName(QStringLiteral("commentTile"));
    setAttribute(Qt::WA_TranslucentBackground);
    name_ = comment_.userName;
    photo_ = comment_.userPhotoUrl;
    // An empty uid marks a comment without an author: no profile to open, no menu and no live
    // profile to watch.
    const bool author = !comment_.uid.isEmpty();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->addLayout(row);

    avatar_ = new PersonAvatar({.radius = tileSize::avatarRadius,
                                .tintOpacity = tileSize::avatarTint,
                                .initialSize = tileSize::avatarInitialSize,
                                .badgeSize = tileSize::badgeSize});
    // The avatar ignores the mouse so that clicks land on the KeyTapDetector around it.
    avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    std::function<void()> open;
    // The picture and the name are given the same handler; without an author it stays empty for
    // both.
    if (author) open = TapGuard::wrap([this] { openProfile(); });
    avatarTap_ = new KeyTapDetector(avatar_, open, this, tileSize::avatarRadius);
    avatarTap_->setObjectName(QStringLiteral("commentAvatar"));
    row->addWidget(avatarTap_, 0, Qt::AlignVCenter);
    row->addSpacing(tileSize::avatarGap);

    nameView_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = tileSize::nameSize, .weight = tileSize::nameWeight, .color = t.colors.textPrimary};
    });
    nameView_->setMaxLines(1);
    nameTap_ = new KeyTapDetector(nameView_, open, this, 6);
    nameTap_->setObjectName(QStringLiteral("commentName"));
    nameTap_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(nameTap_, 0, Qt::AlignVCenter);
    badgeSlot_ = new QWidget(this);
    badgeSlot_->setAttribute(Qt::WA_TranslucentBackground);
    auto* badgeRow = new QHBoxLayout(badgeSlot_);
    // The gap before the badge is a margin inside the slot, so hiding the slot removes the gap
    // together with the badge.
    badgeRow->setContentsMargins(tileSize::nameBadgeGap, 0, 0, 0);
    badgeRow->setSpacing(0);
    badgeSlot_->hide();
    row->addWidget(badgeSlot_, 0, Qt::AlignVCenter);
    row->addSpacing(tileSize::ascentGap);
    ascent_ = new CommentAscentBadge(commentAscentOf(comment_.sent, comment_.attempts), comment_.attempts, this);
    row->addWidget(ascent_, 0, Qt::AlignVCenter);
    row->addStretch(1);

    const bool mine = isMine();
    // The viewer's own comment counts as theirs even in admin mode, so they are still asked first.
    // In admin mode a comment without an author is never the viewer's, so it gets the
    // administrator's button.
    const bool adminDelete = viewer_.adminMode && !mine;
    if (mine || adminDelete) {
        // The author confirms; an administrator removing someone else's comment does not.
        const auto press = [onDelete, adminDelete] {
            if (onDelete) onDelete(!adminDelete);
        };
        delete_ = new CommentDeleteButton(adminDelete, press, this);
        row->addWidget(delete_, 0, Qt::AlignVCenter);
    }
    // A signed-out viewer gets the menu too, since isMine() is false without a viewer uid. On
    // someone else's comment an administrator has both the delete button and the menu.
    if (author && !mine) {
        menu_ = new ContentMenuButton(ReportTarget::comment, comment_.path, comment_.uid,
                                      {.size = tileSize::menuSize,
                                       .iconSize = tileSize::menuIconSize,
                                       .reportLabel = ContentMenuReportLabel::report},
                                      this);
        row->addWidget(menu_, 0, Qt::AlignVCenter);
    }

    column->addSpacing(tileSize::textGap);
    text_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = tileSize::textSize, .lineHeight = tileSize::textLineHeight,
                         .color = t.colors.textPrimary};
    }, this);
    text_->setObjectName(QStringLiteral("commentText"));
    column->addWidget(text_);
    // Without a time there is no age widget at all, so age_ stays null and later code has to test
    // it.
    if (comment_.createdAt) {
        column->addSpacing(tileSize::ageGap);
        age_ = new StyledText(QString(), [](const AppTheme& t) {
            return TextStyle{.size = tileSize::ageSize, .color = t.colors.textMuted};
        }, this);
        age_->setObjectName(QStringLiteral("commentAge"));
        column->addWidget(age_);
    }

    // showTexts() uses the avatar, name and text widgets without null checks, so this watch must
    // stay below their creation.
    profanityScope.watch(this, [this](const bool& filterOn) {
        filterOn_ = filterOn;
        showTexts();
    });
    watchL10n(this, [this](const l10n::AppLocalizations&) { showTexts(); });
    // Fills the tile from the comment's own copy, so there is something to show before the live
    // profile arrives and when there is none.
    showProfile(std::nullopt);
    if (author) {
        providers::watch(this, userByIdProvider(comment_.uid),
                         [this](const providers::AsyncValue<std::optional<AppUser>>& user) {
                             // The pointer is null while no value is available, and the record it
                             // points to can be empty; both fall back to the stored copy.
                             const std::optional<AppUser>* record = user.valueOrNull();
                             showProfile(record ? *record : std::nullopt);
                         });
    }
}

bool CommentTile::isMine() const
{
    // The empty check comes first so that a comment without an author can never match a viewer,
    // not even one whose uid is an empty string.
    return !comment_.uid.isEmpty() && viewer_.uid && comment_.uid == *viewer_.uid;
}

QString CommentTile::shownName() const
{
    return nameView_->text();
}

QString CommentTile::shownText() const
{
    return text_->text();
}

std::optional<QString> CommentTile::shownAge() const
{
    if (!age_) return std::nullopt;
    return age_->text();
}

// Falls back field by field: a live profile without a photo, or with a blank one, still supplies
// the name while the photo comes from the comment. The tier has no stored copy, so without a
// profile it is null.
void CommentTile::showProfile(const std::optional<AppUser>& profile)
{
    // The live profile wins over the copy the comment keeps.
    name_ = profile ? profile->displayName : comment_.userName;
    const bool livePhoto = profile && profile->photoUrl && !isBlank(*profile->photoUrl);
    photo_ = livePhoto ? profile->photoUrl : comment_.userPhotoUrl;
    const SupportTier* tier = profile ? supportTierForUser(profile->supportTierCents, profile->supportTierId) : nullptr;
    // Tiers are compared by address, so the badge is rebuilt only when the pointer changes and
    // other profile updates leave it alone.
    if (tier != tier_) {
        // Deleting the widget also takes it out of the slot's layout. The pointer is cleared at
        // once because the new tier may be null, and then no badge replaces it.
        delete badge_;
        badge_ = nullptr;
        tier_ = tier;
        if (tier_) {
            badge_ = new SupportTierBadge(*tier_, tileSize::badgeSize, badgeSlot_);
            badgeSlot_->layout()->addWidget(badge_);
        }
        badgeSlot_->setVisible(tier_ != nullptr);
    }
    // Must come last, as it passes the new name, photo and tier on to the widgets.
    showTexts();
}

void CommentTile::showTexts()
{
    // The censored name goes into a local and name_ stays raw, so switching the filter off brings
    // the original back.
    const QString name = ProfanityFilter::censorWhen(filterOn_, name_);
    nameView_->setText(name);
    avatarTap_->setAccessibleName(name);
    nameTap_->setAccessibleName(name);
    // The initial is taken from the name as shown, so it matches the text beside it when the
    // filter has changed the name.
    avatar_->setPerson(photo_, personInitialOf(name), tier_);
    text_->setText(ProfanityFilter::censorWhen(filterOn_, comment_.text));
    if (age_ && comment_.createdAt) {
        const std::shared_ptr<const l10n::AppLocalizations> l = l10nOf(this);
        // The age is worked out afresh on each run, so it moves on with a profile, filter or
        // language update rather than on a timer.
        age_->setText(formatTimeAgo(TimeTextsOf<l10n::AppLocalizations>(*l), *comment_.createdAt));
    }
}

void CommentTile::openProfile()
{
    router::Router* router = router::Router::maybeOf(this);
    // Without a router above this widget there is nowhere to go, and an empty uid would leave the
    // path ending in "/users/", so both cases do nothing.
    if (!router || comment_.uid.isEmpty()) return;
    // The id goes in as one path segment, so no character of it can lead elsewhere.
    router->push(QStringLiteral("/users/") + router::encodePathSegment(comment_.uid));
}

}  // namespace vrex
