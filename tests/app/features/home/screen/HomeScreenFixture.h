/*
 * Opens the real home page against seeded data and gives tests the means to find, click and read
 * it. SetUp starts the session and signs a user in; a test then seeds documents, calls open() and
 * works on what home() returns. The window's providers read the embedded database and the sign-in
 * service live, so documents seeded or users changed later also reach an open page. The user id in
 * me decides whose records most seed helpers write. The store and the extra overrides are taken up
 * by open(), so they must be set before it.
 */
#pragma once

// The home page in a routed English window of a session signed in through the embedded backend
// (its database with the app's rules and backend jobs, its sign-in service) on the manual clock:
// the user's record, ascent records, pinned walls, routes and notifications read live from the
// database through the walls' and routes' real repositories, a preferences file, and the pages the
// home links to recording that they opened.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/holds/module/HoldModuleNotifier.h"
#include "core/localization/Localization.h"
#include "core/router/ScreenBuilders.h"
#include "core/walls/OutdoorAccess.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/home/presentation/HomeScreens.h"
#include "features/home/presentation/screen/HomeScreen.h"
#include "features/routes/data/RoutesSessionOverrides.h"
#include "features/walls/data/WallsProviders.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/router/PageHost.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace vrex::testing {

class HomeScreenTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup is installed globally and refers to this fixture, so TearDown must remove it.
        // The window is destroyed before that, while its widgets can still get their texts.
        setCatalogueLookup([this](const QWidget*) { return english; });
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        me = signInAs(QStringLiteral("ada"));
    }
    void TearDown() override
    {
        window.reset();
        settle();
        setCatalogueLookup({});
    }

    // The name is inserted last and so wins over a displayName in the extra fields. In seedWall
    // and seedAscent it is the other way round: the extra fields replace the defaults.
    void seedUser(const QString& uid, const QString& name, ValueMap more = {})
    {
        more.insert(QStringLiteral("displayName"), name);
        seed(QStringLiteral("users/") + uid, more);
    }
    // An indoor wall as the backend holds it (no Google place, so its cover is drawn).
    void seedWall(const QString& id, const QString& name, ValueMap extra = {})
    {
        ValueMap data{{"name", name},           {"country", "Slovensko"}, {"creatorId", "setter"},
                      {"creatorName", "Jana"}, {"createdAt", now()},     {"routeCount", std::int64_t(12)},
                      {"hidden", false},        {"placeId", "none"}};
        for (const auto& [key, value] : extra) data.insert(key, value);
        seed(QStringLiteral("walls/") + id, data);
    }
    // The user's pin of a wall, as the app's toggle writes it.
    void seedPin(const QString& wallId, const QString& wallName, const QString& uid = {})
    {
        // The document id joins user and wall, so a user has one pin per wall: user u and wall w1
        // give favorites/u_w1. Seeding the same pair again goes to the same document.
        const QString who = uid.isEmpty() ? me : uid;
        seed(QStringLiteral("favorites/%1_%2").arg(who, wallId),
             {{"userId", who}, {"wallId", wallId}, {"wallName", wallName}, {"wallImageUrl", Value()}, {"createdAt", now()}});
    }
    // The user's record of a route; sent ones `daysAgo` before now.
    void seedAscent(const QString& routeId, int attempts, bool sent, double daysAgo = 0, ValueMap more = {})
    {
        ValueMap fields{{"uid", me},           {"routeId", routeId}, {"wallId", "gym1"},
                        {"attempts", std::int64_t(attempts)}, {"sent", sent}, {"originalGrade", "6A"},
                        {"routeName", QString(QStringLiteral("Route ") + routeId)}};
        // Days become milliseconds on the manual clock: 2 days ago is 172,800,000 ms back and 0.5
        // is 43,200,000. The time is stored as the last try for any record, and as sentAt too when
        // the route was sent, so an unsent record has no sentAt field.
        const firestore::Timestamp at =
            firestore::Timestamp::fromDateTime(clock.now().addMSecs(static_cast<qint64>(-daysAgo * 86400 * 1000)));
        fields.insert(QStringLiteral("lastTryAt"), at);
        if (sent) fields.insert(QStringLiteral("sentAt"), at);
        for (const auto& [key, value] : more) fields.insert(key, value);
        seed(QStringLiteral("userRouteStats/") + me + QLatin1Char('_') + routeId, fields);
    }
    void seedNotification(const QString& id, bool read)
    {
        seed(QStringLiteral("users/%1/notifications/%2").arg(me, id),
             {{"read", read}, {"type", "follow"}, {"fromName", "Jana"}, {"createdAt", now()}});
    }

    // Collects the overrides for one window: those of the walls and routes features, then the
    // session's own, then the test's. Called by open(), so each window gets a fresh set built from
    // the fixture's present state.
    std::vector<providers::Override> sessionOverrides()
    {
        std::vector<providers::Override> overrides = wallsSessionOverrides();
        for (auto& route : routesSessionOverrides()) overrides.push_back(std::move(route));
        // Follows the sign-in service, so signing in or out while the window is open changes the
        // session's user. The display name is read from sessionName at each such change, not when
        // the window is made.
        overrides.push_back(authStateProvider.overrideWith([this](providers::Ref&) {
            return signIn().authStateChanges().map([this](const std::optional<auth::User>& user) -> std::optional<AppUser> {
                if (!user) return std::nullopt;
                AppUser app;
                app.uid = user->uid();
                app.displayName = sessionName;
                return app;
            });
        }));
        overrides.push_back(userByIdProvider.overrideWith([this](providers::Ref&, const QString& uid) -> Stream<std::optional<AppUser>> {
            return db().collection(QStringLiteral("users")).doc(uid).snapshots().map(
                [uid](const firestore::DocumentSnapshot& snapshot) -> std::optional<AppUser> {
                    if (!snapshot.exists()) return std::nullopt;
                    firestore::ValueMap fields = snapshot.data();
                    // The uid is taken from the document's path, as a record written by seedUser
                    // does not hold it. A user without a document gives nullopt, not an empty
                    // user.
                    fields.insert(QStringLiteral("uid"), uid);
                    return AppUser::fromMap(fields);
                });
        }));
        overrides.push_back(currentRoleProvider.overrideWith([](providers::Ref&) { return Stream<UserRole>::value(UserRole::climber); }));
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        overrides.push_back(outdoorAllowedProvider.overrideWith([](providers::Ref&) { return false; }));
        overrides.push_back(holdModuleFolderProvider.overrideWith([this](providers::Ref&) { return moduleDir.path(); }));
        // The test's overrides are moved out and the list is emptied, so they hold for one open().
        // A test that opens a second window must add them again.
        for (auto& more : extraOverrides) overrides.push_back(std::move(more));
        extraOverrides.clear();
        return overrides;
    }

    // Opens the window at /home, the page the home feature registers.
    void open(ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 1400))
    {
        auto screens = std::make_shared<ScreenBuilders>();
        registerHomeScreens(*screens);
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/home"), *screens->find(QStringLiteral("HomeScreen"))));
        for (const char* path : {"/walls", "/profile", "/notifications", "/home-sends", "/home-latest", "/home-favorites"}) {
            const QString location = QString::fromLatin1(path);
            pages.push_back(RoutedWindow::page(location, [location](const router::RouteState& state) -> QWidget* {
                return new OpenedPage(location, state.location());
            }));
        }
        // The new window is built before the assignment destroys the old one. A test that opens
        // twice should therefore reset window and settle first, so that two sessions do not
        // overlap.
        window = std::make_unique<RoutedWindow>(sessionOverrides(), mode, std::move(pages));
        window->window()->resize(size);
        // The texts are provided before the router goes to /home, so they are in place when that
        // page is requested.
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        window->router().go(QStringLiteral("/home"));
        settle();
    }

    // Finds the home page in the top route, either as the page's content itself or somewhere
    // inside it. Null when the content is not built yet or another page is on top. The window must
    // be open, as it is used without a check.
    HomeScreen* home() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top) return nullptr;
        router::PageHost* host = window->view().rootView()->hostOf(*top);
        if (!host || !host->content()) return nullptr;
        if (auto* self = qobject_cast<HomeScreen*>(host->content())) return self;
        return host->content()->findChild<HomeScreen*>();
    }
    // The location of the page on top.
    QString topLocation() const { return window->router().location(); }

    static void click(QWidget* widget)
    {
        // A fatal assertion leaves this helper but not the test that called it. The test goes on
        // after a missing widget, with the failure already recorded.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    static void press(QWidget* widget, Qt::Key key)
    {
        ASSERT_NE(widget, nullptr);
        // Qt gives keyboard focus to a widget in the active window, so the window is activated
        // before the focus is set.
        QApplication::setActiveWindow(widget->window());
        widget->setFocus(Qt::TabFocusReason);
        QTest::keyClick(widget, key);
        settle();
    }
    static void settle()
    {
        // Handling one event can queue others, such as a database answer that rebuilds a widget.
        // Repeated passes let short chains run out; results that may take longer are awaited with
        // runUntil in the tests.
        for (int i = 0; i < 12; ++i) drainEvents();
    }
    static QString modeName(ThemeMode mode) { return mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    QString me;
    QString sessionName = QStringLiteral("Ada");
    std::vector<providers::Override> extraOverrides;
    std::shared_ptr<const l10n::AppLocalizations> english;
    // Declared before store and window because members are destroyed in reverse order: the folders
    // must outlast the store that keeps its file there and the window that reads them.
    vrex::testing::TemporaryDir prefsDir;
    vrex::testing::TemporaryDir moduleDir;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::unique_ptr<RoutedWindow> window;
    // Scales animation durations to zero for as long as the fixture lives, so checks and pictures
    // do not meet a half-finished transition.
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
