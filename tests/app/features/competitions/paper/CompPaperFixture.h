/*
 * SetUp seeds the backend and builds one provider container; the window, the card and the score
 * helper all work on that container, so a result scored in a test reaches the open card. A test
 * calls open, which shows a window if there is none, starts the card and keeps its pending answer
 * in opening; screen and zoomPage then find the page on show. Tests move time with pump, since the
 * countdown follows the manual clock. TearDown takes things apart from the outside in: the pending
 * answer, the window, the container and last the backend.
 */
#pragma once

// The paper card in a window: the climber signed in on the embedded backend with the app's rules
// and the manual clock, a running competition with categories the climber has joined, entrant
// name and category stored through the app's own writes, a real preferences file, the English
// catalogue, a theme and a real router (the card opens above its page, Escape goes back).
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/ServerClock.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/competitions/data/EntrantNames.h"
#include "features/competitions/data/ScorecardBackups.h"
#include "features/competitions/presentation/paper/CompPaper.h"
#include "features/competitions/presentation/paper/PaperCard.h"
#include "features/competitions/presentation/paper/PaperConfirmButton.h"
#include "features/competitions/presentation/paper/PaperZoomPage.h"
#include "features/competitions/presentation/providers/ScorecardSyncProvider.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/app/features/competitions/CompetitionsRepoFixture.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/Pictures.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QTest>
#include <QVBoxLayout>

#include <chrono>

namespace vrex::testing {

class CompPaperTest : public CompetitionsRepoTest, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        // The backend has to stand before the seeding below writes to it.
        CompetitionsRepoTest::SetUp();
        // Both arguments are the same manual time, so server time and app time start out equal.
        ServerClock::observe(clock.now(), clock.now());
        // The guard is reached through a static call, so whatever an earlier test left in it is
        // cleared before this one clicks.
        TapGuard::reset();
        // A failed assertion here skips the test body but not TearDown, which is why TearDown
        // checks container before disposing it.
        ASSERT_TRUE(prefsFolder.isValid());
        store = preferences::PreferencesStore::open(prefsFolder.filePath(QStringLiteral("preferences.json")));
        seedCompetition(QStringLiteral("c1"), ValueMap{{"status", "running"}, {"draft", false}, {"startedAt", now()},
                                                      {"isHiddenFromWalls", false}, {"useCategories", true}});
        seedParticipant(QStringLiteral("c1"), climber);
        // Each boulder is made twice under the same id: in the backend, and in the list that is
        // handed to the card. Ids and orders count from 0 and names from 1, so b11 has order 11
        // and is called Boulder 12.
        for (int i = 0; i < 12; ++i) {
            seedBoulder(QStringLiteral("c1"), QStringLiteral("b%1").arg(i), i);
            CompetitionBoulder boulder;
            boulder.id = QStringLiteral("b%1").arg(i);
            boulder.competitionId = QStringLiteral("c1");
            boulder.name = QStringLiteral("Boulder %1").arg(i + 1);
            boulder.order = i;
            boulders.push_back(boulder);
        }
        actAs(QStringLiteral("climber"));
        // The blanks around the name are deliberate: a test expects the card to show it trimmed.
        // The save is awaited so that the entry is stored before a card can ask for it.
        awaitTask(EntrantNames(db()).save(QStringLiteral("c1"), climber, QStringLiteral("  Cyril Novák  "), CompCategory::Men));
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup holds a pointer to this fixture, so TearDown has to clear it before the
        // fixture goes.
        setCatalogueLookup([this](const QWidget*) { return english; });

        std::vector<providers::Override> overrides;
        AppUser user;
        user.uid = climber;
        user.displayName = QStringLiteral("Cyril");
        // The signed-in user comes from a stream with a single value; the lambda keeps its own
        // copy of the user because it outlives this method.
        overrides.push_back(authStateProvider.overrideWith(
            [user](providers::Ref&) { return Stream<std::optional<AppUser>>::value(std::optional<AppUser>(user)); }));
        // The app code and the tests share this store, so a test can read back the scorecard
        // backup that the card caused to be written.
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        container = providers::ProviderContainer::create(std::move(overrides));
        // Holding the subscription gives the auth provider a listener for the whole test, even
        // while no window is shown.
        keep.push_back(container->listen(authStateProvider, [](const auto&, const auto&) {}));
        settle();
    }

    void TearDown() override
    {
        // The widgets go before the container they read from. The raw pointers are nulled along
        // with the window, so a late use fails at once instead of reaching a deleted widget.
        opening.reset();
        window.reset();
        scope = nullptr;
        root = nullptr;
        keep.clear();
        if (container) container->dispose();
        container.reset();
        // Timers and tasks still pending after the disposal get two seconds of app time to run out
        // while the backend is still there.
        pump(std::chrono::milliseconds(2000));
        drainEventsAndWorkers();
        setCatalogueLookup({});
        CompetitionsRepoTest::TearDown();
    }

    ClimberAttemptsArgs args() const { return ClimberAttemptsArgs{QStringLiteral("c1"), climber}; }
    QString backupKey() const { return scorecardBackupKey(QStringLiteral("c1"), climber); }

    // Call this before open when a test needs dark mode or another size, because open falls back
    // to the light 900 x 760 window. The only route is a plain page, which home() finds by its
    // object name.
    void showWindow(bool dark = false, QSize size = QSize(900, 760))
    {
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/");
        std::vector<router::Route> routes{router::Route{.path = QStringLiteral("/"),
                                                        .builder = [](const router::RouteState&) -> QWidget* {
                                                            auto* page = new BackgroundPage;
                                                            page->setObjectName(QStringLiteral("paperHome"));
                                                            return page;
                                                        }}};
        showPages(container, std::move(config), routes, {.mode = themeMode(dark), .size = size});
        settle();
    }

    QWidget* home() const { return root->findChild<QWidget*>(QStringLiteral("paperHome")); }

    // Opens the card for the first `count` boulders; the answer arrives in `opening`.
    CompPaperScreen* open(bool finish, int count = 12)
    {
        if (!scope) showWindow();
        // The range is not checked, so count must not exceed boulders.size(); a test that wants
        // more than twelve has to extend the list first.
        std::vector<CompetitionBoulder> shown(boulders.begin(), boulders.begin() + count);
        opening = std::make_unique<StartedTask<std::optional<bool>>>(
            openCompPaper(home(), args(), std::move(shown), QStringLiteral("Spring Cup"), finish));
        settle();
        return screen();
    }
    CompPaperScreen* screen() const
    {
        // Only a visible page counts, so a page that is closed but not yet deleted is passed over.
        // Tests read nullptr as "the card is closed". A window must have been shown before, as
        // root is used unchecked.
        for (CompPaperScreen* shown : root->findChildren<CompPaperScreen*>()) {
            if (shown->isVisible()) return shown;
        }
        return nullptr;
    }
    PaperZoomPage* zoomPage() const
    {
        for (PaperZoomPage* shown : root->findChildren<PaperZoomPage*>()) {
            if (shown->isVisible()) return shown;
        }
        return nullptr;
    }

    void click(QWidget* widget)
    {
        // The assertion leaves only this helper, so a test that goes on to use the widget has to
        // check the pointer itself.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    // Moves the app clock on in 100 ms steps, letting the database and the timers answer.
    void pump(std::chrono::milliseconds total)
    {
        // Small steps let a repeating timer fire in turn instead of being jumped over. A total
        // that is no multiple of 100 ms is rounded up: 250 ms runs three steps.
        for (std::chrono::milliseconds done{0}; done < total; done += std::chrono::milliseconds(100)) {
            clock.advance(std::chrono::milliseconds(100));
            settle();
        }
    }
    // Stores a result through the sync notifier, as the live screen would, so it works before a
    // window exists as well as under an open card. zoneAt and topAt are the numbers of the
    // attempts that reached the hold; nullopt means it was not reached.
    void score(const QString& boulder, std::int64_t failed, std::optional<std::int64_t> zoneAt,
               std::optional<std::int64_t> topAt)
    {
        BoulderAttempt attempt;
        attempt.competitionId = QStringLiteral("c1");
        attempt.boulderId = boulder;
        attempt.climberUid = climber;
        attempt.failedAttempts = failed;
        attempt.zoneAttempts = zoneAt ? 1 : 0;
        attempt.attemptsToZone = zoneAt;
        attempt.tops = topAt ? 1 : 0;
        attempt.attemptsToTop = topAt;
        container->read(scorecardSyncProvider(args()).notifier())->updateResult(attempt);
        settle();
    }
    QString mode(bool dark) const { return dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    vrex::testing::TemporaryDir prefsFolder;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::vector<CompetitionBoulder> boulders;
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<providers::ProviderContainer> container;
    std::vector<providers::ProviderSubscription> keep;
    std::unique_ptr<StartedTask<std::optional<bool>>> opening;
    // A duration scale of 0 lets animated transitions end at once, so settle() is enough after
    // opening or closing a page. As a member it lasts as long as the fixture.
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
