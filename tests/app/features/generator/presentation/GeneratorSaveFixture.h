/*
 * Sets up one in-process session in which a proposal can be saved and its stored result read back.
 * SetUp signs in, stores the wall and seeds the template. A case then calls openSession, adds
 * showWindow if it needs widgets, hands context() to the saving code and checks the counters,
 * stored routes, jobs and note text. The router, container and window are shared members that
 * closeSession empties, so context() and jobs() need an open session.
 */
#pragma once

// Saving generator proposals on the embedded backend (its database with the app's rules, its file
// store and the template route counter), with the real route and wall repositories, the real
// upload queue and a router, on a manual clock. The sample template is seeded onto a wall as a
// setter's save stores it.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/data/WallSpaceRefs.h"
#include "core/localization/AppStrings.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/router/AppRouter.h"
#include "core/routes/RouteProviders.h"
#include "core/services/RateLimits.h"
#include "core/theme/ThemeScope.h"
#include "core/upload/UploadJobs.h"
#include "core/utils/FsParse.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/generator/domain/WallTemplate.h"
#include "features/generator/presentation/GeneratorEntry.h"
#include "features/generator/presentation/save/GeneratorSaver.h"
#include "features/routes/data/RouteRepositoryImpl.h"
#include "features/walls/data/WallsProviders.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/TemporaryFolders.h"
#include "tools/template-seed/TemplateSeed.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include <memory>

namespace vrex::testing {

class GeneratorSaveTest : public ServicesTest {
protected:
    // The order matters: the base creates the backend used here, the uid must exist before it
    // becomes the template's author, and the wall is stored before a template refers to it. A
    // failed ASSERT here skips the test body but still runs TearDown, which therefore has to cope
    // with a session that was never opened.
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        RateLimits::forgetAll();
        AppStrings::update(l10n::Locale(u"en"));
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        uid = signInAs(QStringLiteral("901"));
        // Gives the optional a value first, because the two lines below write through it.
        user = AppUser{};
        user->uid = uid;
        user->displayName = QStringLiteral("Jana Horská");
        prefs = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        storeWall(wallId);
        const tools::TemplateSeedResult seeded =
            tools::seedSampleTemplate(*backend, {.wallId = wallId, .author = uid, .templateId = QStringLiteral("t1")});
        ASSERT_TRUE(seeded.done) << seeded.error.toStdString();
        // Reads the template back from the database under the id just seeded, so cases work with
        // the stored fields. The id has to match templatePath().
        wallTemplate = WallTemplate::fromMap(QStringLiteral("t1"), stored(templatePath()).value_or(ValueMap{}));
        ASSERT_FALSE(wallTemplate->photoUrl().isEmpty());
    }

    void TearDown() override
    {
        // The session goes first, while the catalogue lookup still works for widgets being
        // destroyed. The lookup captures this fixture, so it must be cleared before the fixture
        // dies.
        closeSession();
        AppStrings::update(std::nullopt);
        setCatalogueLookup({});
    }

    void storeWall(const QString& id)
    {
        // The route count starts at an explicit 0, so wallRouteCount() reads 0 before a save
        // rather than the -1 of a missing field.
        seed(WallSpaceRefs::wallDoc(id), {{"name", "Boulder bar"},
                                         {"creatorId", QStringLiteral("wally")},
                                         {"createdAt", now()},
                                         {"routeCount", std::int64_t{0}},
                                         {"hidden", false}});
    }

    // The session the screen lives in: the routes and walls of the embedded backend, the queue,
    // and a router with the walls page and the route detail. `engine` (none: the backend's own
    // client) lets a test script the repository's reads.
    void openSession(std::shared_ptr<firestore::FirestoreEngine> engine = nullptr)
    {
        std::vector<providers::Override> overrides = wallsSessionOverrides();
        // A scripted engine reaches only the route repository built below. Its auth and storage,
        // and the fixture's own reads through db(), stay on the embedded backend.
        firestore::Firestore routesDb = engine ? firestore::Firestore(engine) : db();
        auto repository = std::make_shared<RouteRepositoryImpl>(routesDb, backend->auth(), backend->storage());
        overrides.push_back(routeRepositoryProvider.overrideWith(
            [repository](providers::Ref&) -> std::shared_ptr<RouteRepository> { return repository; }));
        // This and currentUserProvider read the same member, so the two agree on who is signed in.
        // Set user before the providers are first read if a case needs another one.
        overrides.push_back(authStateProvider.overrideWith(
            [this](providers::Ref&) { return Stream<std::optional<AppUser>>::value(user); }));
        overrides.push_back(currentUserProvider.overrideWith([this](providers::Ref&) { return user; }));
        overrides.push_back(isAdminProvider.overrideWith([](providers::Ref&) { return false; }));
        overrides.push_back(adminModeEffectiveProvider.overrideWith([](providers::Ref&) { return false; }));
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(prefs));
        overrides.push_back(uploadLifecycleProvider.overrideWithValue(static_cast<scopes::AppLifecycle*>(nullptr)));

        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/walls");
        // The builder keeps only the character pointer, so pass string literals, which outlive the
        // router. The object name lets a test tell which page is showing.
        const auto page = [](const char* name) {
            return [name](const router::RouteState&) -> QWidget* {
                auto* widget = new QWidget;
                widget->setObjectName(QString::fromLatin1(name));
                return widget;
            };
        };
        std::vector<router::Route> routes{
            router::Route{.path = QStringLiteral("/walls"), .builder = page("wallsHome")},
            router::Route{.path = QStringLiteral("/walls/:wallId/route/:routeId"), .builder = page("routeDetail")}};
        config.routes = router::RouteList(routes.begin(), routes.end());
        router = std::make_shared<router::Router>(config);
        overrides.push_back(routerProvider.overrideWith([this](providers::Ref&) { return router; }));
        container = providers::ProviderContainer::create(std::move(overrides));
    }

    // A window showing the router, for sheets and widgets that need the root navigator.
    void showWindow(QSize size = QSize(700, 900))
    {
        // Needs openSession first, since the window takes the container and router made there.
        window = std::make_unique<RouterWindow>(
            container, router, RouterWindow::Options{.size = size, .guardTaps = false, .escapeGoesBack = false});
        scope = window->scope();
        root = window->root();
        settle();
    }

    // Tears down from the outside in: notes, window, router, container. The window's widgets use
    // the router and the providers, so their deferred deletions are run by settle() before either
    // is released. The null checks allow a second call, as when a case closes the session itself
    // and TearDown follows.
    void closeSession()
    {
        if (router) router->notes().clear();
        window.reset();
        scope = nullptr;
        root = nullptr;
        settle();
        router.reset();
        if (container) container->dispose();
        container.reset();
        settle();
    }

    // Dereferences the router, so it may be called only between openSession and closeSession.
    GeneratorSaveContext context() const
    {
        GeneratorSaveContext c;
        c.wallId = wallId;
        c.wallTemplate = wallTemplate;
        c.user = user;
        c.notes = router->notesPtr();
        c.router = router;
        c.session = container;
        c.l10n = english;
        return c;
    }

    // A proposal with a usable result of three holds on the template photo.
    static GeneratorEntryPtr usableEntry(const QString& name, bool dyno = false, FeetRule feet = FeetRule::tracking,
                                         bool campus = false)
    {
        auto entry = std::make_shared<GeneratorEntry>();
        entry->seed = 1234;
        entry->grade = QStringLiteral("6B+");
        entry->name = name;
        GeneratedRoute route;
        route.seed = 1234;
        route.options.feet = feet;
        route.options.campus = campus;
        route.points = {GenPoint{0.3, 0.8, GenRole::start}, GenPoint{0.4, 0.55, GenRole::move},
                        GenPoint{0.5, 0.2, GenRole::top}};
        route.score = -3;
        if (dyno) route.dynoInfo = DynoInfo{.from = {0.4, 0.55}, .to = {0.5, 0.2}, .footPoints = {{0.35, 0.85}}};
        // Copied rather than moved, because the lines below still read the options, dyno and
        // points from the local route.
        entry->route = route;
        entry->options = route.options;
        entry->dyno = route.dynoInfo;
        // Runs parallel to route.points: start, move and top there become start, movement and top
        // here. Change both lists and the loop bound together.
        const HoldType types[] = {HoldType::start, HoldType::movement, HoldType::top};
        for (int i = 0; i < 3; ++i) {
            RoutePoint point;
            point.x = route.points[i].x;
            point.y = route.points[i].y;
            point.type = types[i];
            entry->points.append(point);
        }
        return entry;
    }

    // Runs the queue's work until the entry's save has ended (it is neither saving nor waiting).
    bool saveEnds(const GeneratorEntryPtr& entry, int timeoutMs = kConditionWaitMs)
    {
        // Also true at once if the save has not yet set its flag, so start the save before
        // calling. A true result covers failure as well as success; check savedId or saveFailed to
        // tell them apart.
        return runUntil([&] { return !entry->saving; }, timeoutMs);
    }

    UploadJobList jobs() const { return container->read(uploadJobsProvider); }
    QString noteText() const
    {
        const router::Note* note = router ? router->notes().current() : nullptr;
        return note ? note->message : QString();
    }

    QString templatePath() const { return QStringLiteral("wallTemplates/t1"); }
    std::int64_t counter(const QString& path, const char* field)
    {
        // A missing document becomes an empty map and falls back to -1, which keeps "not there"
        // distinct from a counter at 0.
        return FsParse::integer(stored(path).value_or(ValueMap{}).value(QString::fromLatin1(field)), -1);
    }
    std::int64_t wallRouteCount() { return counter(WallSpaceRefs::wallDoc(wallId), "routeCount"); }
    std::int64_t templateRouteCount() { return counter(templatePath(), "routeCount"); }
    std::int64_t userRouteCount() { return counter(QStringLiteral("userCounters/") + uid, "routesCount"); }
    std::vector<firestore::DocumentSnapshot> storedRoutes()
    {
        return awaitTask(db().collection(WallSpaceRefs::routesOf(wallId)).get()).docs();
    }

    static void settle()
    {
        // Handling one event or deletion can queue another, hence several rounds. Deferred
        // deletions are sent explicitly because ordinary event processing outside a running event
        // loop can leave them pending.
        for (int i = 0; i < 10; ++i) {
            drainEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    const QString wallId = QStringLiteral("w1");
    std::shared_ptr<const l10n::AppLocalizations> english;
    QString uid;
    std::optional<AppUser> user;
    std::optional<WallTemplate> wallTemplate;
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> prefs;
    std::shared_ptr<providers::ProviderContainer> container;
    std::shared_ptr<router::Router> router;
    // Declared after the container and router so that it is destroyed before them.
    std::unique_ptr<RouterWindow> window;
    // This and root point into the window and are not owned; closeSession nulls them once the
    // window is gone.
    providers::ProviderScope* scope = nullptr;
    QWidget* root = nullptr;
};

}  // namespace vrex::testing
