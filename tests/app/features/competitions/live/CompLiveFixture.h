/*
 * Puts the live scoring page on screen for tests and gives them the means to feed it. A test seeds
 * its competition, boulders and participants into the backend, calls openLive to build a fresh
 * window with the app's providers and routes, and then uses pump to let streams and stored files
 * answer. From there body and topModal reach what is showing, and scoreTop sends a result in
 * through the same sync provider the page's arguments select. Backend, clock and window come from
 * the base fixture, while the preferences and the keep-awake recorder belong to this one and are
 * shared by all windows a test opens.
 */
#pragma once

// The live scoring page on the real router of a signed-in session on the embedded backend (its
// database with the app's rules and the live-ranking job) and the manual clock, with the
// competitions' screens as the app registers them.
#include "core/training/KeepAwake.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/competitions/presentation/CompetitionsScreens.h"
#include "features/competitions/presentation/live/CompLiveBody.h"
#include "features/competitions/presentation/live/CompLiveScreen.h"
#include "tests/app/features/competitions/board/CompBoardFixture.h"
#include "tests/support/TemporaryFolders.h"

#include "platform/storage/Storage.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"

#include "features/competitions/presentation/providers/ScorecardSyncProvider.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/WidgetRef.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace vrex::testing {

// Sees the keep-awake requests instead of the session's screen saver.
class RecordingKeepAwake : public KeepAwakeBackend {
public:
    // Answers at once, inside the call, so a test needs no event loop between a request and its
    // effect. The cookie is the running number of the request, counted up first, so the first one
    // is 1.
    void inhibit(const QString&, std::function<void(std::optional<Cookie>)> done) override
    {
        ++inhibits;
        done(Cookie(inhibits));
    }
    void uninhibit(Cookie) override { ++uninhibits; }
    // Compared by tests: as long as the two differ, a request is still being held.
    int inhibits = 0;
    int uninhibits = 0;
};

// Adds to the board's fixture what the live page needs beyond it. The steps that open or read the
// page expect openLive to have been called, as they use its window.
class CompLiveTest : public CompBoardTest {
protected:
    void SetUp() override
    {
        CompBoardTest::SetUp();
        // Ends the set-up when no folder could be made, before a store is opened on a path that
        // does not exist.
        ASSERT_TRUE(prefsFolder.isValid());
        prefs = preferences::PreferencesStore::open(prefsFolder.filePath(QStringLiteral("preferences.json")));
        keepAwake = std::make_shared<RecordingKeepAwake>();
        // Set before a test can open a page, so that no request reaches the real screen saver.
        KeepAwake::setBackend(keepAwake);
    }
    void TearDown() override
    {
        // The base is taken down first, so whatever it closes can still give back its request to
        // the recorder. The backend is removed after that and does not carry over into the next
        // test.
        CompBoardTest::TearDown();
        KeepAwake::setBackend(nullptr);
    }

    // The app's screens in a routed window, the live page of the competition pushed.
    CompLiveScreen* openLive(const QString& compId, ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 860))
    {
        // The old window goes before the new one is made, and the loop runs so that its clean-up
        // finishes. Opening twice in one test thus acts like a restart: the widgets and providers
        // are new, while the database and preferences stay.
        window.reset();
        settle();
        std::vector<providers::Override> overrides;
        // Builds the real repository on the embedded database and storage. The factory captures
        // the fixture, which therefore has to outlive the window's providers.
        overrides.push_back(competitionRepositoryProvider.overrideWith([this](providers::Ref&) -> std::shared_ptr<CompetitionRepository> {
            return std::make_shared<CompetitionRepositoryImpl>(db(), backend->storage());
        }));
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(prefs));
        for (auto& more : competitionsSessionOverrides()) overrides.push_back(std::move(more));
        for (auto& more : accountSessionOverrides()) overrides.push_back(std::move(more));
        auto screens = std::make_shared<ScreenBuilders>();
        registerCompetitionsScreens(*screens);
        router::RouteList pages;
        // The ending of the path picks the name under which the screen was registered. The result
        // of find is dereferenced at once, so a name missing there would break every test that
        // opens the page.
        for (const char* path : {"/competitions/:compId/live", "/competitions/:compId/gate", "/competitions/:compId/watch"}) {
            const QString route = QString::fromLatin1(path);
            const QString name = route.endsWith(QStringLiteral("live"))   ? QStringLiteral("CompLiveScreen")
                                 : route.endsWith(QStringLiteral("gate")) ? QStringLiteral("CompGateScreen")
                                                                          : QStringLiteral("CompWatchScreen");
            pages.push_back(RoutedWindow::page(route, *screens->find(name)));
        }
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(size);
        // English is provided before the live page is pushed, so its texts are there from the
        // first build.
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        settle();
        window->router().push(QStringLiteral("/competitions/") + compId + QStringLiteral("/live"));
        settle();
        return window->top<CompLiveScreen>();
    }

    // Null when another page lies on top, for instance after the live page has sent the user
    // elsewhere.
    CompLiveBody* body() const
    {
        CompLiveScreen* screen = window->top<CompLiveScreen>();
        return screen ? screen->liveBody() : nullptr;
    }

    // The competition with fields its life cycle sets (pausedAt, overtime).
    void storeWith(const CompetitionEntity& c, const ValueMap& extra)
    {
        ValueMap data = c.toMap();
        data.insert(QStringLiteral("draft"), false);
        for (const auto& [key, value] : extra) data.insert(key, value);
        seed(QStringLiteral("competitions/") + c.id, data);
    }
    // Lets the streams and the file store answer on the manual clock.
    void pump()
    {
        // Ten steps of 100 ms, one second in all. The loop runs after each step so that an answer
        // can start a new timer and a later step can still fire it; one jump of a second would
        // leave such timers waiting.
        for (int i = 0; i < 10; ++i) {
            clock.advance(std::chrono::milliseconds(100));
            settle();
        }
    }

    // The dialog on top of the root navigator.
    template <typename T = VrexDialogFrame>
    T* topModal() const
    {
        const auto top = window->router().rootNavigator().top();
        // Null when the top entry is a page and, through the cast below, also when the dialog's
        // content is of another type than the one asked for.
        if (!top || !top->isModal()) return nullptr;
        return qobject_cast<T*>(window->view().rootView()->hostOf(*top)->content());
    }

    // A top at the second try on the boulder, as its tile hands it to the sync engine.
    void scoreTop(CompLiveBody* live, const QString& boulderId)
    {
        BoulderAttempt attempt;
        attempt.competitionId = live->args().competitionId;
        attempt.boulderId = boulderId;
        attempt.climberUid = live->args().uid;
        // One failed attempt that reached the zone, then the top: the zone is on attempt 1 and the
        // top on 1 + 1 = 2. The numbers have to fit together like this, as the tile would have
        // produced them.
        attempt.failedAttempts = 1;
        attempt.zoneAttempts = 1;
        attempt.attemptsToZone = 1;
        attempt.tops = 1;
        attempt.attemptsToTop = 2;
        attempt.updatedAt = clock.now();
        // The page's own arguments select the provider, so the result goes into the engine this
        // page is showing and not into a second one.
        providers::read(live, scorecardSyncProvider(live->args()).notifier())->updateResult(attempt);
    }

    void join(const QString& compId, const QString& uid)
    {
        // Writes the participant directly, without going through the join screen. The uid stands
        // both in the path and in the document.
        seed(QStringLiteral("competitions/%1/participants/%2").arg(compId, uid),
             ValueMap{{"uid", uid}, {"displayName", "Cyril"}, {"joinProof", "p"}, {"joinedAt", now()}});
    }

    // A competition of boulders placed on a map image stored by the server.
    QString storeMap(const QString& compId)
    {
        QImage image(900, 600, QImage::Format_RGB32);
        image.fill(QColor(232, 226, 214));
        {
            // The painter lives in its own block because it has to finish before the image is
            // saved.
            QPainter painter(&image);
            painter.setPen(QPen(QColor(120, 110, 100), 8));
            painter.drawRect(40, 40, 820, 520);
            painter.fillRect(300, 200, 300, 160, QColor(190, 200, 210));
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        const QString path = QStringLiteral("competitions/%1/map.jpg").arg(compId);
        backend->storageEngine().putAsServer(path, bytes, QStringLiteral("image/jpeg"));
        // The address is asked for after the file has been stored, since it can be given for an
        // existing file.
        return awaitTask(backend->storage().ref(path).getDownloadURL());
    }
    // Writes boulders b1 to bN with an order that starts at 0, spread over the map so that their
    // markers do not cover each other.
    void placeBoulders(const QString& compId, int count)
    {
        for (int i = 1; i <= count; ++i) {
            seed(QStringLiteral("competitions/%1/boulders/b%2").arg(compId).arg(i),
                 {{"competitionId", compId},
                  {"name", QStringLiteral("Boulder %1").arg(i)},
                  {"order", i - 1},
                  {"createdAt", now()},
                  {"mapX", 0.15 + 0.7 * (i - 1) / std::max(1, count - 1)},
                  {"mapY", i % 2 ? 0.3 : 0.7}});
        }
    }

    std::shared_ptr<RecordingKeepAwake> keepAwake;
    // Declared before the store, so it is destroyed after it and the folder outlasts the fixture's
    // hold on the file inside.
    vrex::testing::TemporaryDir prefsFolder;
    std::shared_ptr<preferences::PreferencesStore> prefs;
};

}  // namespace vrex::testing
