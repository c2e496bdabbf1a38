/*
 * Assembles the profile's overview page once and then keeps its changing parts current. A Consumer
 * gathers the watched providers into a Watched record and an OverviewValues; showWatched passes
 * the first to the hero and contacts, showValues the second to the stat cards. Contacts, stats and
 * the level distribution live in holder widgets that are emptied and refilled, while the hero,
 * meetups, scope bar and tag chart stay in place. The built_ flag holds back scale, language and
 * user updates to the cards until the first values have arrived.
 */
#include "features/profile/presentation/overview/OverviewTab.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/ascents/AscentProviders.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/Localization.h"
#include "core/profile/ProfileContact.h"
#include "core/profile/widgets/DifficultyBarChart.h"
#include "core/profile/widgets/EditProfileButton.h"
#include "core/profile/widgets/MetricRow.h"
#include "core/profile/widgets/ProfileContactTile.h"
#include "core/profile/widgets/ProfileHero.h"
#include "core/profile/widgets/ProfileSectionTitle.h"
#include "core/invites/widgets/UserMeetupsSection.h"
#include "core/profile/widgets/StatTile.h"
#include "core/providers/DismissedRoutesProvider.h"
#include "core/social/follows/FollowProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/ClimbScope.h"
#include "core/walls/ClimbScopeBar.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/Icons.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/profile/presentation/charts/TagRadarChart.h"
#include "features/profile/presentation/overview/InProgressTile.h"
#include "features/profile/presentation/overview/OverviewCards.h"
#include "platform/clock/Clock.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace {

// Keeps "not known" apart from zero: a loaded count of 0 comes back as 0, while an AsyncValue
// without a value gives nullopt.
std::optional<int> overviewCountOf(const providers::AsyncValue<int>& value)
{
    if (const int* count = value.valueOrNull()) return *count;
    return std::nullopt;
}

// Empties a holder but keeps its layout for the next fill. Only widgets placed directly in the
// layout are deleted; spacers have none, so just their item goes. Widgets inside a nested layout
// would be left behind, so group them in a widget of their own.
void overviewClear(QWidget* holder)
{
    while (QLayoutItem* item = holder->layout()->takeAt(0)) {
        // Deferred, so a widget whose own event led to the rebuild, such as the grade scale toggle
        // in the difficulty card, is still alive when control returns to it.
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
}

// Installs the layout on the holder, so holder->layout() is never null later and the casts to
// QVBoxLayout in rebuildStats hold.
QVBoxLayout* overviewHolderLayout(QWidget* holder)
{
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

}  // namespace

// The member order matters: uid_ is declared before given_, so the uid is copied out of the
// argument before the argument is moved from. A signed-out user gives an empty uid_, which turns
// off the follow lists and the per-user watches.
OverviewTab::OverviewTab(std::optional<AppUser> given, std::function<void()> openSends, QWidget* parent)
    : QWidget(parent), uid_(given ? given->uid : QString()), given_(std::move(given)), openSends_(std::move(openSends))
{
    namespace m = overviewTabMetrics;
    setObjectName(QStringLiteral("profileOverviewTab"));
    scroll_ = new PlainScrollArea(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);

    auto* page = new QWidget;
    column_ = new QVBoxLayout(page);
    column_->setSpacing(0);

    // The follow lists open only for a signed-in user.
    const auto pushFollowList = [this](const char* list) {
        // The pointer is captured, not the text, so pass string literals only. For uid "abc" and
        // "followers" the route is "/users/abc/followers". The router is looked up at the tap, and
        // without one the tap does nothing.
        return [this, list] {
            if (uid_.isEmpty()) return;
            if (router::Router* router = router::Router::maybeOf(this))
                router->push(QStringLiteral("/users/") + uid_ + QLatin1Char('/') + QString::fromLatin1(list));
        };
    };
    // No fresh record can be there yet, so the first header rests on the given user alone;
    // showWatched later computes it again through the same function.
    const OverviewHeader header = overviewHeader(std::nullopt, given_, l10nOf(parent ? parent : this)->roleClimber(),
                                                 clock::Clock::current().now());
    auto* edit = new EditProfileButton(page);
    hero_ = new ProfileHero(header.user, UserRole::climber, std::nullopt, std::nullopt, std::nullopt,
                            uid_.isEmpty() ? std::function<void()>() : pushFollowList("followers"), {},
                            uid_.isEmpty() ? std::function<void()>() : pushFollowList("following"), header.email, edit, page);
    column_->addWidget(hero_);
    column_->addSpacing(m::sectionGap);
    // The holder keeps the contacts' place in the page, so a rebuild never has to find the right
    // index in column_.
    contactsHolder_ = new QWidget(page);
    contactsHolder_->setObjectName(QStringLiteral("overviewContacts"));
    overviewHolderLayout(contactsHolder_);
    column_->addWidget(contactsHolder_);
    column_->addSpacing(m::sectionGap);
    column_->addWidget(new UserMeetupsSection(uid_, page));
    column_->addSpacing(m::scopeBarGap);
    column_->addWidget(new ClimbScopeBar(QMargins(), page));
    column_->addSpacing(m::sectionGap);
    statsHolder_ = new QWidget(page);
    statsHolder_->setObjectName(QStringLiteral("overviewStats"));
    overviewHolderLayout(statsHolder_);
    column_->addWidget(statsHolder_);
    column_->addSpacing(m::sectionGap);
    tagChart_ = new TagRadarChart(uid_, page);
    column_->addWidget(tagChart_);
    // Separate from statsHolder_ because the tag chart sits between the two and must survive
    // rebuilds of the cards.
    distributionHolder_ = new QWidget(page);
    distributionHolder_->setObjectName(QStringLiteral("overviewDistribution"));
    overviewHolderLayout(distributionHolder_);
    column_->addWidget(distributionHolder_);
    column_->addStretch(1);
    scroll_->setWidget(page);

    // Only the margins depend on the view width, so they are set on the existing column and
    // nothing is rebuilt.
    Adaptive::watchViewWidth(this, [this](double width) {
        const int side = static_cast<int>(std::lround(contentSidePaddingFor(width)));
        column_->setContentsMargins(side, overviewTabMetrics::topGap, side, overviewTabMetrics::bottomGap);
    });
    // Each run starts from an empty Watched, so a value that is no longer available goes back to
    // unknown instead of lingering. uid_ never changes, so the same per-user providers are watched
    // on every run.
    new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        Watched watched;
        if (!uid_.isEmpty()) {
            const auto fresh = ref.watch(userByIdProvider(uid_));
            if (const auto* user = fresh.valueOrNull()) watched.fresh = *user;
            watched.followers = overviewCountOf(ref.watch(followerCountProvider(uid_)));
            watched.following = overviewCountOf(ref.watch(followingCountProvider(uid_)));
        }
        // Has its own try so that a throwing role cannot stop the watches and the two show calls
        // that follow.
        try {
            const auto role = ref.watch(currentRoleProvider);
            if (const UserRole* known = role.valueOrNull()) watched.role = *known;
        } catch (...) {
            // Without a readable role the header says climber.
        }
        const QStringList dismissed = ref.watch(dismissedInProgressProvider);
        const auto sends = ref.watch(userSendsProvider);
        const auto records = ref.watch(userRouteStatsProvider);
        OverviewInputs inputs;
        // These point into the local sends and records, which must outlive the overviewValues
        // call; they are null when there is no value.
        inputs.sends = sends.valueOrNull();
        inputs.records = records.valueOrNull();
        inputs.scope = ref.watch(effectiveClimbScopeProvider);
        inputs.dismissed = QSet<QString>(dismissed.begin(), dismissed.end());
        // Goes first so that the cards are built with the new fresh record. On the first run
        // built_ is still false, so this call leaves the cards alone and showValues builds them
        // once.
        showWatched(watched);
        showValues(overviewValues(inputs));
    });
    // The level labels follow the grade scale and the texts the language.
    gradeScaleScope.watch(this, [this](const GradeScale&) {
        // Without the guard, a change arriving before the first values would build cards from a
        // default OverviewValues.
        if (built_) rebuildStats();
    });
    watchL10n(this, [this](const l10n::AppLocalizations&) {
        // Forced, because a language change leaves the contact list equal and the comparison would
        // skip the rebuild.
        rebuildContacts(true);
        if (built_) rebuildStats();
    });
}

// Passes watched_ back to showWatched, so the fresh record counts as unchanged: the hero and
// contacts are refreshed and the cards stay. uid_ is not touched.
void OverviewTab::setGivenUser(std::optional<AppUser> given)
{
    if (given == given_) return;
    given_ = std::move(given);
    showWatched(watched_);
}

// Searches only the current card, because a replaced one may still be a child of statsHolder_
// until its deferred deletion.
MetricRow* OverviewTab::flashRateRow() const
{
    return statisticsCard_ ? statisticsCard_->findChild<MetricRow*>(QStringLiteral("metricFlashRate")) : nullptr;
}

MetricRow* OverviewTab::averageAttemptsRow() const
{
    return statisticsCard_ ? statisticsCard_->findChild<MetricRow*>(QStringLiteral("metricAverageAttempts")) : nullptr;
}

void OverviewTab::showWatched(const Watched& watched)
{
    // Must be compared before watched_ is overwritten; the overwrite in turn must come before
    // rebuildContacts, which reads watched_.
    const bool freshChanged = watched.fresh != watched_.fresh;
    watched_ = watched;
    const OverviewHeader header =
        overviewHeader(watched.fresh, given_, l10nOf(this)->roleClimber(), clock::Clock::current().now());
    hero_->setUser(header.user);
    hero_->setRole(watched.role);
    hero_->setSubtitle(header.email);
    hero_->setFollowers(watched.followers);
    hero_->setFollowing(watched.following);
    rebuildContacts();
    // The training card reads the fresh record.
    if (freshChanged && built_) rebuildStats();
}

// Skips the rebuild when nothing shown differs, for example when a dismissed route was not in the
// list anyway. The first call always builds. A new field of OverviewValues that a card shows must
// join this comparison.
void OverviewTab::showValues(const OverviewValues& values)
{
    if (built_ && values.stats == values_.stats && values.noActivity == values_.noActivity &&
        values.inProgress == values_.inProgress)
        return;
    values_ = values;
    rebuildStats();
}

void OverviewTab::rebuildContacts(bool relabel)
{
    const OverviewHeader header = overviewHeader(watched_.fresh, given_, l10nOf(this)->roleClimber(), clock::Clock::current().now());
    std::vector<ProfileContact> list = ProfileContact::of(header.user);
    // A null contacts_ means nothing was built yet, so even an empty list gets its section and its
    // "no contacts" text the first time.
    if (contacts_ && !relabel && list == shownContacts_) return;
    // Copied here because the list itself is moved into the section below.
    shownContacts_ = list;
    overviewClear(contactsHolder_);
    const auto l = l10nOf(this);
    contactsHolder_->layout()->addWidget(new ProfileSectionTitle(l->profileContacts(), contactsHolder_));
    contacts_ = new ProfileContactsSection(std::move(list), l->profileNoContacts(), contactsHolder_);
    contactsHolder_->layout()->addWidget(contacts_);
}

// Rebuilds all cards from values_, watched_.fresh and the current scale and language. Each
// optional section adds its own leading gap, so a section left out leaves no double space.
void OverviewTab::rebuildStats()
{
    namespace m = overviewTabMetrics;
    built_ = true;
    overviewClear(statsHolder_);
    overviewClear(distributionHolder_);
    // The old widgets are on their way to deletion, and not every branch below sets every pointer.
    // After a change from activity to none, the tiles and the statistics card must read as
    // nullptr.
    sendsTile_ = attemptsTile_ = flashesTile_ = nullptr;
    statisticsCard_ = noActivity_ = difficulty_ = training_ = nullptr;
    inProgress_ = nullptr;
    distribution_ = nullptr;
    auto* layout = static_cast<QVBoxLayout*>(statsHolder_->layout());
    const ProfileStats& stats = values_.stats;
    const auto l = l10nOf(this);
    if (values_.noActivity) {
        noActivity_ = overviewNoActivityCard(statsHolder_);
        layout->addWidget(noActivity_);
    } else {
        const AppColors colours = colorsOf(this);
        // A widget rather than a bare layout, so that overviewClear can delete the three tiles
        // along with it.
        auto* tileRow = new QWidget(statsHolder_);
        auto* tiles = new QHBoxLayout(tileRow);
        tiles->setContentsMargins(0, 0, 0, 0);
        tiles->setSpacing(m::tileGap);
        // Only this tile gets a callback; the other two receive an empty one. Equal stretches
        // below share the row evenly.
        sendsTile_ = new StatTile(QString::number(stats.sends), l->profileSends(), Glyph::checkCircle, colours.success,
                                  openSends_, tileRow);
        sendsTile_->setObjectName(QStringLiteral("statSends"));
        attemptsTile_ = new StatTile(QString::number(stats.totalAttempts), l->profileAttempts(), Glyph::repeat,
                                     colours.accent, {}, tileRow);
        attemptsTile_->setObjectName(QStringLiteral("statAttempts"));
        flashesTile_ = new StatTile(QString::number(stats.flashes), l->profileFlashes(), Glyph::flash, colours.warning, {},
                                    tileRow);
        flashesTile_->setObjectName(QStringLiteral("statFlashes"));
        tiles->addWidget(sendsTile_, 1);
        tiles->addWidget(attemptsTile_, 1);
        tiles->addWidget(flashesTile_, 1);
        layout->addWidget(tileRow);
        layout->addSpacing(m::sectionGap);
        statisticsCard_ = overviewStatisticsCard(stats, statsHolder_);
        layout->addWidget(statisticsCard_);
    }
    layout->addSpacing(m::sectionGap);
    // Stands outside the branch, so it is there beside the no-activity card too, and also with an
    // empty list, where the count is 0.
    inProgress_ = new InProgressTile(static_cast<int>(values_.inProgress.size()), values_.inProgress, statsHolder_);
    layout->addWidget(inProgress_);
    // One known level is enough; the card leaves out the row of the other.
    if (stats.avgLevel || stats.maxLevel) {
        layout->addSpacing(m::sectionGap);
        difficulty_ = overviewDifficultyCard(stats.avgLevel, stats.maxLevel, gradeScaleScope.of(this), statsHolder_);
        layout->addWidget(difficulty_);
    }
    if (overviewShowsTraining(watched_.fresh)) {
        layout->addSpacing(m::sectionGap);
        // The dereference relies on overviewShowsTraining being true only when a fresh record is
        // present.
        training_ = overviewTrainingCard(*watched_.fresh, statsHolder_);
        layout->addWidget(training_);
    }
    if (!stats.histogram.empty()) {
        // The gap goes inside the holder, so with an empty histogram the holder adds neither a
        // chart nor space below the tag chart.
        static_cast<QVBoxLayout*>(distributionHolder_->layout())->addSpacing(m::sectionGap);
        distribution_ = new UserDifficultyBarChart(stats.histogram, distributionHolder_);
        distributionHolder_->layout()->addWidget(distribution_);
    }
}

}  // namespace vrex
