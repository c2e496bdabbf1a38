/*
 * Builds the scrolling overview page once and afterwards changes only the parts that depend on
 * data. Provider watches set the header's three counts and swap the follow and edit buttons, while
 * the meetups, chart and statistics sections get just the user id and are left alone. Contacts and
 * training sit in two holder widgets that rebuildUserParts() empties and refills when the user
 * record or the language changes. setUser() is the way in for a new record and ignores an equal
 * one.
 */
#include "features/social/presentation/profile/OverviewTab.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/ascents/AscentProviders.h"
#include "core/localization/Localization.h"
#include "core/profile/ProfileContact.h"
#include "core/profile/widgets/EditProfileButton.h"
#include "core/profile/widgets/ProfileContactTile.h"
#include "core/profile/widgets/ProfileHero.h"
#include "core/profile/widgets/ProfileSectionTitle.h"
#include "core/invites/widgets/UserMeetupsSection.h"
#include "core/social/follows/FollowButton.h"
#include "core/social/follows/FollowProviders.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/social/presentation/profile/PublicGradeChart.h"
#include "features/social/presentation/profile/StatsSection.h"
#include "features/social/presentation/profile/TrainingCard.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

#include <QVBoxLayout>

#include <cmath>

namespace vrex::userProfile {

namespace {

// The error is tested first, so a value that still comes along with an error is not shown as a
// current count.
std::optional<int> overviewCountOf(const providers::AsyncValue<int>& value)
{
    if (value.hasError() || !value.hasValue()) return std::nullopt;
    return *value.valueOrNull();
}

// Without a router above the widget the tap does nothing.
void overviewPush(QWidget* context, const QString& location)
{
    if (router::Router* router = router::Router::maybeOf(context)) router->push(location);
}

}  // namespace

OverviewTab::OverviewTab(QString userId, AppUser user, std::function<void()> openSends, QWidget* parent)
    : QWidget(parent), userId_(std::move(userId)), user_(std::move(user))
{
    namespace m = overviewTabMetrics;
    setObjectName(QStringLiteral("overviewTab"));
    scroll_ = new PlainScrollArea(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);

    auto* page = new QWidget;
    column_ = new QVBoxLayout(page);
    column_->setSpacing(0);

    // Below the header: the follow button, or the edit button when the viewer looks at themselves.
    auto* bottom = new QWidget(page);
    bottom->setObjectName(QStringLiteral("overviewHeroBottom"));
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    follow_ = new FollowButton(userId_, false, bottom);
    bottomLayout->addWidget(follow_, 0, Qt::AlignHCenter);
    edit_ = new EditProfileButton(bottom);
    // The edit button starts hidden and the follow button shown, which is the state for a viewer
    // who is not this user; the currentUserProvider watch below corrects it.
    edit_->hide();
    bottomLayout->addWidget(edit_);
    // For the user id u1 the two locations are /users/u1/followers and /users/u1/following.
    const QString followers = QStringLiteral("/users/") + userId_ + QStringLiteral("/followers");
    const QString following = QStringLiteral("/users/") + userId_ + QStringLiteral("/following");
    // The counts start unset and are filled by the watches at the end of the constructor.
    // openSends is copied here because the statistics section needs it too; that later use moves
    // it, so the header has to be built first.
    hero_ = new ProfileHero(user_, UserRole::climber, std::nullopt, std::nullopt, std::nullopt,
                            [this, followers] { overviewPush(this, followers); }, openSends,
                            [this, following] { overviewPush(this, following); }, std::nullopt, bottom, page);
    column_->addWidget(hero_);
    // An empty holder keeps the contacts' place in the column, so they can come and go without
    // touching the sections around them. The training holder works the same way.
    contacts_ = new QWidget(page);
    contacts_->setObjectName(QStringLiteral("overviewContacts"));
    auto* contactsLayout = new QVBoxLayout(contacts_);
    contactsLayout->setContentsMargins(0, 0, 0, 0);
    contactsLayout->setSpacing(0);
    column_->addWidget(contacts_);
    column_->addWidget(new UserMeetupsSection(userId_, page));
    column_->addSpacing(m::meetupsGap);
    gradeChart_ = new PublicGradeChart(userId_, page);
    column_->addWidget(gradeChart_);
    stats_ = new StatsSection(userId_, std::move(openSends), page);
    column_->addWidget(stats_);
    training_ = new QWidget(page);
    training_->setObjectName(QStringLiteral("overviewTraining"));
    auto* trainingLayout = new QVBoxLayout(training_);
    trainingLayout->setContentsMargins(0, 0, 0, 0);
    trainingLayout->setSpacing(0);
    column_->addWidget(training_);
    column_->addStretch(1);
    // The scroll area takes ownership of the page, which was made without a parent. Qt wants the
    // page's layout in place before this call.
    scroll_->setWidget(page);

    Adaptive::watchViewWidth(this, [this](double width) {
        // The column needs whole pixels, so a computed margin of 23.6 becomes 24 on both sides.
        const int side = static_cast<int>(std::lround(contentSidePaddingFor(width)));
        column_->setContentsMargins(side, overviewTabMetrics::topGap, side, overviewTabMetrics::bottomGap);
    });
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& viewer) {
        // With nobody signed in there is no viewer, self is false and the follow button shows.
        // Exactly one of the two buttons is visible after each answer.
        const bool self = viewer && viewer->uid == userId_;
        edit_->setVisible(self);
        follow_->setVisible(!self);
    });
    // Each of the three counts has a value callback and an error callback. Both end in "no count"
    // on failure, so an earlier number does not stay in the header after an error.
    providers::watch(this, userSendCountProvider(userId_),
                     [this](const providers::AsyncValue<int>& count) { hero_->setSends(overviewCountOf(count)); },
                     [this](std::exception_ptr) { hero_->setSends(std::nullopt); });
    providers::watch(this, followerCountProvider(userId_),
                     [this](const providers::AsyncValue<int>& count) { hero_->setFollowers(overviewCountOf(count)); },
                     [this](std::exception_ptr) { hero_->setFollowers(std::nullopt); });
    providers::watch(this, followingCountProvider(userId_),
                     [this](const providers::AsyncValue<int>& count) { hero_->setFollowing(overviewCountOf(count)); },
                     [this](std::exception_ptr) { hero_->setFollowing(std::nullopt); });
    // The constructor fills the contacts and training holders nowhere else: their first content
    // comes from this watch's first answer, and later answers replace the translated titles.
    watchL10n(this, [this](const l10n::AppLocalizations&) { rebuildUserParts(); });
}

QWidget* OverviewTab::trainingCard() const { return trainingCard_; }

void OverviewTab::setUser(const AppUser& user)
{
    // An equal record returns before any widget is rebuilt.
    if (user == user_) return;
    user_ = user;
    hero_->setUser(user_);
    rebuildUserParts();
}

void OverviewTab::rebuildUserParts()
{
    // Empties a holder but keeps its layout for the refill. The item from addSpacing has no
    // widget, so only the item itself is deleted.
    const auto clear = [](QWidget* holder) {
        while (QLayoutItem* item = holder->layout()->takeAt(0)) {
            if (QWidget* widget = item->widget()) widget->deleteLater();
            delete item;
        }
    };
    clear(contacts_);
    clear(training_);
    // This is a plain pointer that does not notice the deletion of the card. It has to be reset
    // here, and it stays null when the record shows no training card.
    trainingCard_ = nullptr;
    const auto l = l10nOf(this);
    std::vector<ProfileContact> contacts = ProfileContact::of(user_);
    if (!contacts.empty()) {
        contacts_->layout()->addWidget(new ProfileSectionTitle(l->profileContacts(), contacts_));
        contacts_->layout()->addWidget(new ProfileContactsSection(std::move(contacts), QString(), contacts_));
    }
    if (showsTrainingCard(user_)) {
        // addSpacing belongs to QBoxLayout, while layout() returns a QLayout. The cast holds
        // because the constructor gave this holder a QVBoxLayout. With the gap inside the holder,
        // it disappears together with the card.
        static_cast<QVBoxLayout*>(training_->layout())->addSpacing(overviewTabMetrics::trainingGap);
        trainingCard_ = new TrainingCard(user_, training_);
        training_->layout()->addWidget(trainingCard_);
    }
}

}  // namespace vrex::userProfile
