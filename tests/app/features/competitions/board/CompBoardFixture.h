/*
 * Gives the ranking tests a window, a stored competition and a way to have it ranked. A test
 * builds an entity with competition(), writes it with store(), adds boulders and climbers, calls
 * rank() so that the job turns the scorecards into a board, and opens the view with openBoard().
 * The hosted competition and the viewer are read when the page is built, so they must be set
 * before the route is pushed. Time moves only when a test advances the clock, and settle() lets
 * the queued work run after each step.
 */
#pragma once

// The ranking screens in a routed English window of a session signed in through the embedded
// backend (its database with the app's rules and the live-ranking job) on the manual clock. Other
// climbers' scorecards and entrants are written by the backend, as their devices would have; the
// job ranks them at the end of each 15-second slot.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/router/ScreenBuilders.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/accounts/data/AccountsProviders.h"
#include "features/competitions/data/CompetitionRepositoryImpl.h"
#include "features/competitions/data/CompetitionsSessionOverrides.h"
#include "features/competitions/domain/Scorecard.h"
#include "features/competitions/presentation/board/CompLeaderboardView.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "features/competitions/presentation/watch/CompWatchScreens.h"
#include "platform/backend/jobs/LiveLeaderboardJob.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/PageHost.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/Pictures.h"

#include <QTest>

#include <memory>

namespace vrex::testing {

class CompBoardTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        me = signInAs(QStringLiteral("viewer"));
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures this fixture, so TearDown() has to replace it before the fixture
        // goes.
        setCatalogueLookup([this](const QWidget*) { return english; });
    }
    void TearDown() override
    {
        window.reset();
        // Lets work left over from the window run while the texts can still be looked up. Only
        // then is the lookup removed.
        settle();
        setCatalogueLookup({});
    }

    // Destroys the previous window before building the next, so every view or widget pointer taken
    // from the earlier window is invalid after this call.
    void openWindow(ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 800))
    {
        window.reset();
        settle();
        std::vector<providers::Override> overrides;
        // The repository works on the session's own database and the backend's storage, so the
        // screens see what the tests seed.
        overrides.push_back(competitionRepositoryProvider.overrideWith([this](providers::Ref&) -> std::shared_ptr<CompetitionRepository> {
            return std::make_shared<CompetitionRepositoryImpl>(db(), backend->storage());
        }));
        for (auto& more : competitionsSessionOverrides()) overrides.push_back(std::move(more));
        for (auto& more : accountSessionOverrides()) overrides.push_back(std::move(more));
        auto screens = std::make_shared<ScreenBuilders>();
        registerCompetitionWatchScreens(*screens);
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/competitions/:compId/watch"),
                                           *screens->find(QStringLiteral("CompWatchScreen"))));
        pages.push_back(RoutedWindow::page(QStringLiteral("/competitions/:compId/gate"), [](const router::RouteState& state) -> QWidget* {
            return new OpenedPage(QStringLiteral("gate"), state.param(QStringLiteral("compId")));
        }));
        // The view as a host embeds it, with the competition the test holds.
        pages.push_back(RoutedWindow::page(QStringLiteral("/board/:compId"), [this](const router::RouteState& state) -> QWidget* {
            return new CompLeaderboardView(hosted, state.param(QStringLiteral("compId")), viewer, 120);
        }));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages), size);
        settle();
    }

    // Opens the bare view for a competition. A viewer set beforehand is kept, otherwise the
    // signed-in user is taken and stays set for later calls. The returned view lives until the
    // next openWindow().
    CompLeaderboardView* openBoard(const CompetitionEntity& competition, ThemeMode mode = ThemeMode::light,
                                   QSize size = QSize(480, 800))
    {
        hosted = competition;
        if (viewer.isNull()) viewer = me;
        openWindow(mode, size);
        window->router().push(QStringLiteral("/board/") + competition.id);
        settle();
        return window->top<CompLeaderboardView>();
    }


    // A running scorecard competition that began `minutesAgo` and lasts `duration` minutes.
    CompetitionEntity competition(const QString& id, int minutesAgo = 30, int duration = 120)
    {
        CompetitionEntity c;
        c.id = id;
        c.name = QStringLiteral("Boulder cup");
        c.location = QStringLiteral("Boulder Bar");
        c.creatorId = QStringLiteral("organiser");
        c.creatorName = QStringLiteral("Olga");
        c.createdAt = clock.now().addDays(-1);
        c.status = CompetitionStatus::running;
        c.scoringVersion = 2;
        c.startedAt = clock.now().addSecs(-60LL * minutesAgo);
        c.durationMinutes = duration;
        return c;
    }
    // Writes to the path of the entity's id, so a test changes a stored competition by altering
    // the entity and calling this again.
    void store(const CompetitionEntity& c)
    {
        ValueMap data = c.toMap();
        data.insert(QStringLiteral("draft"), false);
        seed(QStringLiteral("competitions/") + c.id, data);
    }
    // Ids run from b1 to the count, the same numbering that storeClimber() uses. Store at least as
    // many boulders as the tops and zones of the busiest climber.
    void storeBoulders(const QString& compId, int count)
    {
        for (int i = 1; i <= count; ++i) {
            seed(QStringLiteral("competitions/%1/boulders/b%2").arg(compId).arg(i),
                 {{"competitionId", compId}, {"name", QStringLiteral("Boulder %1").arg(i)}, {"order", i}, {"createdAt", now()}});
        }
    }
    // A climber's scorecard: tops on the first boulders (each topped at its second try), then zones.
    void storeClimber(const QString& compId, const QString& uid, const QString& name, int tops, int zonesOnly,
                      std::optional<QString> category = std::nullopt, bool finished = false)
    {
        Scorecard card;
        card.competitionId = compId;
        card.uid = uid;
        card.climberName = name;
        int boulder = 0;
        for (int i = 0; i < tops + zonesOnly; ++i) {
            BoulderAttempt a;
            a.competitionId = compId;
            a.boulderId = QStringLiteral("b%1").arg(++boulder);
            a.climberUid = uid;
            a.climberName = name;
            a.updatedAt = clock.now();
            // The zone is reached at the first try on each boulder, so climbers differ only in how
            // many boulders they topped or zoned.
            a.zoneAttempts = 1;
            a.attemptsToZone = 1;
            if (i < tops) {
                a.tops = 1;
                a.attemptsToTop = 2;
                a.failedAttempts = 1;
            } else {
                a.failedAttempts = 3;
            }
            // The card is not changed in place: withResult() gives back the card with the result,
            // so the outcome has to be assigned.
            card = card.withResult(a);
        }
        card.finished = finished;
        {
            // The changes as the climber's device merges them.
            const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
            backend->firestoreEngine().backend()->commit(
                {firestore::Write::set(QStringLiteral("competitions/%1/scorecards/%2").arg(compId, uid),
                                       card.toFirestoreChanges(nullptr, true), firestore::SetOptions::merge())},
                firestore::embedded::Auth::server());
        }
        // The category is kept in the entrant's document and not on the scorecard. Without one no
        // entrant is written, which is how a climber ends up under "No category".
        if (category) seed(QStringLiteral("competitions/%1/entrants/%2").arg(compId, uid), {{"category", *category}});
    }
    // The job ranks at the end of the slot.
    void rank()
    {
        settle();
        clock.advance(backend::jobs::kLiveLeaderboardSlot);
        settle();
    }

    // One round is not enough, because handling an event can queue further ones. Ten rounds let
    // such chains run out.
    static void settle()
    {
        for (int i = 0; i < 10; ++i) drainEvents();
    }
    static QString modeName(ThemeMode mode) { return mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    QString me;
    // Null until a test sets it or openBoard() fills in the signed-in user.
    QString viewer;
    CompetitionEntity hosted;
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::unique_ptr<RoutedWindow> window;
    // Transitions take no time, so a test need not advance the clock for them, which would also
    // move the ranking slots.
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
