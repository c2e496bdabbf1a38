// The own profile screen as the profile feature registers it, on the embedded backend: the tab the
// link's word opens and a link to another tab while shown, the tabs made when first shown, the
// overview's numbers from ascent records as the server stores them (activity, none, lists still
// loading, the outdoor scope, a dismissed project, the training card), the sends tile opening the
// sends tab, log-out asked and cancelled or confirmed, the silent clean-up once per screen, the
// screen signed out; pictures of the overview and the support tab in both modes.
#include "core/ascents/AscentProviders.h"
#include "core/profile/widgets/DifficultyBarChart.h"
#include "core/profile/widgets/MetricRow.h"
#include "core/profile/widgets/ProfileHero.h"
#include "core/profile/widgets/ProfileTabBar.h"
#include "core/profile/widgets/StatTile.h"
#include "core/providers/DismissedRoutesProvider.h"
#include "core/utils/UncaughtErrors.h"
#include "core/walls/ClimbScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/SigningOutScreen.h"
#include "features/profile/presentation/overview/OverviewTab.h"
#include "tests/app/features/profile/OwnProfileFixture.h"

#include <QScrollArea>
#include <QScrollBar>

namespace vrex::testing {
namespace {

// Each test seeds records in the embedded backend, opens a location in a routed window and reads
// the finished widgets through the screen's accessors. Seeding and overrides come before open(),
// because the tabs read their data through providers once they are built. Backend data arrives
// asynchronously, so a test first waits with runUntil for one telling widget or value and then
// compares the rest directly. The screen and its overview are looked up afresh after navigation,
// since a new location can replace the screen and leave old pointers dangling.
class ProfileScreenTest : public OwnProfileTest {
protected:
    // Five sends (one a flash, 6A…7A), a project in progress and a project given up on this device.
    void seedActivity()
    {
        // The totals asserted later rest on these numbers. r1 with 0 attempts is the one flash,
        // while r4 with 1 attempt is an ordinary send. The "?" of r5 counts as a send but gives no
        // level.
        seedAscent("r1", 0, true, "6A");
        seedAscent("r2", 2, true, "6B");
        seedAscent("r3", 3, true, "6B");
        seedAscent("r4", 1, true, "7A");
        seedAscent("r5", 4, true, "?");
        seedAscent("p1", 5, false, "6C");
        seedAscent("p2", 6, false, "7A");
    }
    // Null when no screen is shown or when the overview tab has not been made yet, for example
    // after opening on another tab. Tests therefore check it before use.
    OverviewTab* overview() const { return screen() ? screen()->overview() : nullptr; }
};

TEST_F(ProfileScreenTest, theTabWordOfTheLinkPicksTheTabTheScreenOpensOn)
{
    // Several words may lead to one tab, as cesty and moje-cesty both give 1. Matching is
    // case-sensitive, so "Prelezene" falls back to tab 0, and so does "9": a number is not read as
    // an index.
    const struct {
        const char* location;
        int tab;
    } cases[] = {{"/profile", 0},           {"/profile?tab=cesty", 1},      {"/profile?tab=moje-cesty", 1},
                 {"/profile?tab=prelezene", 2}, {"/profile?tab=Prelezene", 0}, {"/profile?tab=istic", 3},
                 {"/profile?tab=nastavenia", 4}, {"/profile?tab=vrex", 4},     {"/profile?tab=9", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        open(QString::fromLatin1(c.location));
        ProfileScreen* profile = screen();
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->objectName(), QStringLiteral("profile-tab-%1").arg(c.tab));
        EXPECT_EQ(profile->currentTab(), c.tab);
        EXPECT_EQ(profile->tabBar()->currentIndex(), c.tab);
        // Only the tab shown is made.
        for (int i = 0; i < profileScreenMetrics::tabCount; ++i) EXPECT_EQ(profile->tabView(i) != nullptr, i == c.tab) << i;
    }
}

TEST_F(ProfileScreenTest, theBarHoldsTheFiveTabsAndTheActionsAndATabIsMadeWhenFirstShown)
{
    // At 1200 pixels the bar is wider than its content area, which is what lets the two margin
    // checks below hold on the left and on the right.
    open(QStringLiteral("/profile"), ThemeMode::light, QSize(1200, 800));
    ProfileScreen* profile = screen();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->title()->text(), english->profileTitle());
    EXPECT_EQ(profile->tabBar()->height(), 48);
    QStringList labels;
    for (int i = 0; i < profileScreenMetrics::tabCount; ++i) labels << profile->tabBar()->tab(i)->accessibleName();
    // The order matters as well as the words: other tests, and the numbers behind the link words,
    // address the tabs by these positions.
    EXPECT_EQ(labels, QStringList({english->profileOverview(), english->profileMyRoutes(), english->tabSent(),
                                   english->safety_section(), english->profileVrex()}));
    EXPECT_EQ(profile->qrButton()->label(), english->friendQrTitle());
    EXPECT_EQ(profile->logOutButton()->label(), english->logOut());
    // Wide: the tabs sit within the content side margins.
    EXPECT_GT(profile->tabBar()->tab(0)->geometry().left(), 0);
    EXPECT_LT(profile->tabBar()->tab(4)->geometry().right(), profile->tabBar()->width() - 1);

    click(profile->tabBar()->tab(3));
    EXPECT_EQ(profile->currentTab(), 3);
    // tabView(3) is null until its first showing, so this lookup is valid only after the click,
    // which makes the tab at once without waiting.
    auto* support = profile->tabView(3)->findChild<StyledText*>(QStringLiteral("profileSupportText"));
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(support->text(), english->profileSupportMobileOnly());
    // The address is remembered before going back. Getting the same one again shows that the tab
    // was reused and not rebuilt, which would lose its state.
    QWidget* overviewTab = profile->tabView(0);
    click(profile->tabBar()->tab(0));
    EXPECT_EQ(profile->tabView(0), overviewTab);  // kept while the screen lives
}

TEST_F(ProfileScreenTest, aLinkToAnotherTabWhileTheProfileShowsMakesANewScreenOnThatTab)
{
    open(QStringLiteral("/profile?tab=prelezene"));
    // A QPointer turns null when its object is destroyed, so the old screen can be tested after
    // navigation, where a raw pointer would dangle.
    QPointer<ProfileScreen> first = screen();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->currentTab(), 2);
    window->router().go(QStringLiteral("/profile?tab=istic"));
    settle();
    // Objects released with deleteLater() are destroyed only when their DeferredDelete event is
    // delivered. Sending those events here makes the check below independent of when the event
    // loop would get to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->currentTab(), 3);
    EXPECT_EQ(screen()->objectName(), QStringLiteral("profile-tab-3"));
}

TEST_F(ProfileScreenTest, theOverviewCountsTheSendsAttemptsFlashesRatesAndLevels)
{
    seedActivity();
    seedUser(me, QStringLiteral("Ada Climber"), {{"trainingDurationSeconds", 3725}, {"completedTrainings", 3}});
    // The dismissal is a list of route ids in the local store. It takes p2 out of the projects in
    // progress but leaves its attempts in the total.
    const QStringList dismissed{QStringLiteral("p2")};
    awaitTask(store->setStringList(DismissedInProgressNotifier::kKey, dismissed));
    open(QStringLiteral("/profile"));
    OverviewTab* tab = overview();
    ASSERT_NE(tab, nullptr);
    // The tile may not exist yet while the records are on their way, hence the null test before
    // its value. Once it shows 5, the numbers below are read without further waiting.
    ASSERT_TRUE(runUntil([&] { return tab->sendsTile() && tab->sendsTile()->value() == QStringLiteral("5"); }));
    // 0 + 2 + 3 + 1 + 4 attempts of the sends and 5 + 6 of the projects (p2 dismissed, still counted).
    EXPECT_EQ(tab->attemptsTile()->value(), QStringLiteral("21"));
    EXPECT_EQ(tab->flashesTile()->value(), QStringLiteral("1"));
    // One flash out of five sends is 20%. The average below divides all 21 attempts, those of the
    // projects included, by the 5 sends, giving 4.2.
    EXPECT_EQ(tab->flashRateRow()->value(), QStringLiteral("20%"));
    EXPECT_EQ(tab->averageAttemptsRow()->value(), QStringLiteral("4.2"));
    EXPECT_EQ(tab->noActivityCard(), nullptr);
    ASSERT_EQ(tab->values().inProgress.size(), 1u);
    EXPECT_EQ(tab->values().inProgress[0].routeId, QStringLiteral("p1"));
    // Levels 3, 4, 4, 6 ("?" left out): average 4.25 → 4 (6B), hardest 7A.
    ASSERT_NE(tab->difficultyCard(), nullptr);
    EXPECT_EQ(tab->difficultyCard()->findChild<MetricRow*>(QStringLiteral("metricAverageDifficulty"))->value(),
              QStringLiteral("6B/6B+"));
    EXPECT_EQ(tab->difficultyCard()->findChild<MetricRow*>(QStringLiteral("metricHardest"))->value(), QStringLiteral("7A"));
    ASSERT_NE(tab->distribution(), nullptr);
    // The histogram maps a level to its number of sends. Projects stay out: p2 is also a 7A, yet
    // level 6 holds only r4. The four entries add up to one less than the five sends because of
    // the "?" grade.
    EXPECT_EQ(tab->values().stats.histogram, (std::map<int, int>{{3, 1}, {4, 2}, {6, 1}}));
    ASSERT_NE(tab->trainingCard(), nullptr);
    // 3725 seconds are 1 × 3600 + 2 × 60 + 5, shown with two digits for each part.
    EXPECT_EQ(tab->trainingCard()->findChild<MetricRow*>(QStringLiteral("trainingTime"))->value(), QStringLiteral("01:02:05"));
    EXPECT_EQ(tab->trainingCard()->findChild<MetricRow*>(QStringLiteral("trainingCompleted"))->value(), QStringLiteral("3"));
    EXPECT_EQ(tab->hero()->nameText(), QStringLiteral("Ada Climber"));
    EXPECT_EQ(tab->hero()->subtitleText(), QStringLiteral("ada@example.org"));

    // A new send arrives live.
    seedAscent("p1", 5, true, "6C");
    ASSERT_TRUE(runUntil([&] { return tab->sendsTile() && tab->sendsTile()->value() == QStringLiteral("6"); }));
    EXPECT_TRUE(tab->values().inProgress.empty());

    // The sends tile opens the sends tab.
    click(tab->sendsTile());
    EXPECT_EQ(screen()->currentTab(), 2);
    EXPECT_NE(screen()->tabView(2), nullptr);
}

TEST_F(ProfileScreenTest, withoutActivityTheNoActivityCardStandsForTheTilesAndTheStatistics)
{
    seedAscent("r1", 1, true, "6A");  // indoor only
    outdoorAllowed = true;
    awaitTask(store->setString(QStringLiteral("climb_scope_v1"), QStringLiteral("outdoor")));
    const struct {
        const char* name;
        bool records;
    } cases[] = {{"no records at all", false}, {"the outdoor scope over indoor records", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.records) {
            outdoorAllowed = false;
            unseed(QStringLiteral("userRouteStats/") + me + QStringLiteral("_r1"));
        }
        open(QStringLiteral("/profile"));
        OverviewTab* tab = overview();
        ASSERT_NE(tab, nullptr);
        // The card can appear only after the lists have arrived, as loading lists must not look
        // like missing activity, so the test waits for it before checking what else is absent.
        ASSERT_TRUE(runUntil([&] { return tab->noActivityCard() != nullptr; }));
        EXPECT_EQ(tab->noActivityCard()->findChild<StyledText*>(QStringLiteral("noActivityText"))->text(),
                  english->profileNoActivityYet());
        EXPECT_EQ(tab->sendsTile(), nullptr);
        EXPECT_EQ(tab->flashRateRow(), nullptr);
        // Only the widgets computed from sends give way to the card. The tile of projects in
        // progress and the tag chart remain even with nothing to count.
        EXPECT_NE(tab->inProgressTile(), nullptr);
        EXPECT_NE(tab->tagChart(), nullptr);
        EXPECT_EQ(tab->difficultyCard(), nullptr);
        EXPECT_EQ(tab->distribution(), nullptr);
        EXPECT_EQ(tab->trainingCard(), nullptr);
    }
}

TEST_F(ProfileScreenTest, whileTheListsLoadTheTilesShowNothingYetWithoutTheNoActivityCard)
{
    seedActivity();
    // A stream from never() neither emits nor ends, so both lists stay in the loading state
    // although records were seeded. Both providers are replaced, and before open(), so that no
    // list reaches the tab.
    extraOverrides.push_back(userSendsProvider.overrideWith([](providers::Ref&) { return Stream<std::vector<RouteStat>>::never(); }));
    extraOverrides.push_back(userRouteStatsProvider.overrideWith([](providers::Ref&) { return Stream<std::vector<RouteStat>>::never(); }));
    // No training yet, then a workout without time still shows the card.
    seedUser(me, QStringLiteral("Ada Climber"), {{"trainingDurationSeconds", 0}, {"completedTrainings", 1}});
    open(QStringLiteral("/profile"));
    OverviewTab* tab = overview();
    ASSERT_NE(tab, nullptr);
    // The training card depends on the user's document and not on the two lists. Its arrival shows
    // that the tab has received data, so the zeros below come from the lists still loading.
    ASSERT_TRUE(runUntil([&] { return tab->trainingCard() != nullptr; }));
    ASSERT_NE(tab->sendsTile(), nullptr);
    EXPECT_EQ(tab->sendsTile()->value(), QStringLiteral("0"));
    EXPECT_EQ(tab->attemptsTile()->value(), QStringLiteral("0"));
    EXPECT_EQ(tab->flashesTile()->value(), QStringLiteral("0"));
    // With no sends both ratios have a divisor of zero. The rate and the average must then show
    // plain zeros.
    EXPECT_EQ(tab->flashRateRow()->value(), QStringLiteral("0%"));
    EXPECT_EQ(tab->averageAttemptsRow()->value(), QStringLiteral("0"));
    EXPECT_EQ(tab->noActivityCard(), nullptr);
    EXPECT_EQ(tab->trainingCard()->findChild<MetricRow*>(QStringLiteral("trainingTime"))->value(), QStringLiteral("00:00:00"));
    EXPECT_EQ(tab->trainingCard()->findChild<MetricRow*>(QStringLiteral("trainingCompleted"))->value(), QStringLiteral("1"));
}

TEST_F(ProfileScreenTest, logOutAsksFirstCancelKeepsTheUserAndConfirmSignsOutBehindTheCover)
{
    open(QStringLiteral("/profile"));
    ASSERT_NE(screen(), nullptr);
    bool coverShown = false;
    // The hook runs during the sign-out itself, the only moment at which the cover can be
    // observed, since it is gone again by the end of the test. The lambda writes to a local by
    // reference, so the sign-out has to happen within this test.
    actions->onSignOut = [&] { coverShown = window->window()->findChild<SigningOutScreen*>() != nullptr; };

    click(screen()->logOutButton());
    ASSERT_NE(dialogButton("confirm"), nullptr);
    EXPECT_EQ(dialogButton("confirm")->label(), english->logOut());
    QStringList texts;
    for (auto* text : topModal()->findChildren<StyledText*>()) texts << text->text();
    // The title is the button's label with a question mark. All texts of the dialog are joined
    // into the failure message to show what was there instead.
    EXPECT_TRUE(texts.contains(english->logOut() + QLatin1Char('?'))) << texts.join('|').toStdString();
    click(dialogButton("cancel"));
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_EQ(actions->signOuts, 0);
    EXPECT_TRUE(signIn().currentUser().has_value());

    click(screen()->logOutButton());
    click(dialogButton("confirm"));
    // Both conditions are awaited together: the count shows that the action was called once, the
    // missing user that the sign-out also took effect.
    ASSERT_TRUE(runUntil([&] { return actions->signOuts == 1 && !signIn().currentUser().has_value(); }));
    EXPECT_TRUE(coverShown);
    settle();
    EXPECT_EQ(window->window()->findChild<SigningOutScreen*>(), nullptr);  // taken away once done
}

TEST_F(ProfileScreenTest, theCleanUpRunsOncePerScreenForTheUserAndItsFailureIsSwallowed)
{
    QStringList cleaned;
    int uncaught = 0;
    setUncaughtErrorHandler([&](std::exception_ptr) { ++uncaught; });
    // The unreachable co_return makes the lambda a coroutine. The exception is then stored in the
    // returned task and reaches whoever awaits it. Without it the lambda would be a plain function
    // throwing straight out of the call.
    const ProfileScreen::Cleanup failing = [&cleaned](QString uid) -> QCoro::Task<> {
        cleaned << uid;
        throw std::runtime_error("walls could not be read");
        co_return;
    };
    open(QStringLiteral("/profile"), ThemeMode::light, QSize(480, 900), failing);
    ASSERT_NE(screen(), nullptr);
    // Switching tabs, hiding and showing are the events that could start the clean-up again. The
    // list must still hold the uid exactly once afterwards.
    click(screen()->tabBar()->tab(2));
    click(screen()->tabBar()->tab(0));
    screen()->hide();
    screen()->show();
    settle();
    EXPECT_EQ(cleaned, QStringList{me});
    EXPECT_EQ(uncaught, 0);

    // Another visit (another tab word) is another screen: it cleans once more.
    window->router().go(QStringLiteral("/profile?tab=vrex"));
    settle();
    EXPECT_EQ(cleaned, QStringList({me, me}));
    // The handler refers to the local counter, so it is removed before the counter goes out of
    // scope.
    setUncaughtErrorHandler({});
}

TEST_F(ProfileScreenTest, theScreensCleanUpRemovesTheRecordOfARouteThatIsGone)
{
    seedAscent("r1", 1, true);
    // Unlike r1, this record is seeded with false as its last argument, and it is the one whose
    // removal is awaited below.
    seedAscent("gone", 2, true, "6A", "gym1", false);
    // No clean-up is passed to open() here, in contrast to the tests that count calls, so the real
    // one works on the seeded records.
    open(QStringLiteral("/profile"));
    ASSERT_TRUE(runUntil([&] { return !exists(QStringLiteral("userRouteStats/") + me + QStringLiteral("_gone")); }));
    EXPECT_TRUE(exists(QStringLiteral("userRouteStats/") + me + QStringLiteral("_r1")));
    // Two sends were seeded. The tile has to come down to 1 without reopening the screen, as the
    // removal reaches the lists live.
    ASSERT_TRUE(runUntil([&] { return overview()->sendsTile() && overview()->sendsTile()->value() == QStringLiteral("1"); }));
}

TEST_F(ProfileScreenTest, signedOutTheScreenStillBuildsWithoutAUidAndCleansNothing)
{
    signOut();
    int cleanups = 0;
    // This clean-up would succeed if called, so a count of 0 at the end means that it was never
    // started and not that it failed quietly.
    open(QStringLiteral("/profile?tab=cesty"), ThemeMode::light, QSize(480, 900), [&cleanups](QString) -> QCoro::Task<> {
        ++cleanups;
        co_return;
    });
    ProfileScreen* profile = screen();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->uid(), QString());
    EXPECT_NE(profile->tabView(1), nullptr);
    click(profile->tabBar()->tab(0));
    ASSERT_NE(overview(), nullptr);
    EXPECT_EQ(overview()->uid(), QString());
    // Without a user there is no display name, and the hero shows the general word for a climber
    // in its place.
    EXPECT_EQ(overview()->hero()->nameText(), english->roleClimber());
    EXPECT_EQ(cleanups, 0);
}

TEST_F(ProfileScreenTest, picturesOfTheOverviewAndTheSupportTab)
{
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        SCOPED_TRACE(modeName(mode).toStdString());
        // The seeding is repeated in each pass because the end of the pass removes these records
        // again.
        seedActivity();
        seedUser(me, QStringLiteral("Ada Climber"),
                 {{"trainingDurationSeconds", 3725}, {"completedTrainings", 3}, {"instagram", "ada.climbs"}, {"bio", "Crimps and slabs."}});
        open(QStringLiteral("/profile"), mode, QSize(480, 2100));
        ASSERT_TRUE(runUntil([&] { return overview() && overview()->sendsTile(); }));
        settle();
        takePicture(*window->window(), QStringLiteral("own-profile-overview-") + modeName(mode));

        window->window()->resize(480, 760);
        click(screen()->tabBar()->tab(3));
        takePicture(*window->window(), QStringLiteral("own-profile-support-") + modeName(mode));

        // Removing all seven records, sends and projects alike, makes the next open() show the
        // card for no activity. Any record left over would bring the tiles back.
        for (const char* id : {"r1", "r2", "r3", "r4", "r5", "p1", "p2"})
            unseed(QStringLiteral("userRouteStats/") + me + QLatin1Char('_') + QString::fromLatin1(id));
        seedUser(me, QStringLiteral("Ada Climber"));
        open(QStringLiteral("/profile"), mode, QSize(480, 1300));
        ASSERT_TRUE(runUntil([&] { return overview() && overview()->noActivityCard(); }));
        settle();
        takePicture(*window->window(), QStringLiteral("own-profile-no-activity-") + modeName(mode));
    }
}

}  // namespace
}  // namespace vrex::testing
