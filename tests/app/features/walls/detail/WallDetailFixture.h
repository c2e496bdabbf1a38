/*
 * Puts the real wall page into a small router and lets a test follow where it leads. A test first
 * stores documents and sets the flags for the session, then calls openWindow(), which turns them
 * into provider overrides and routes, and then openWall(), which pushes the page and waits for its
 * content. The lookups at the end read the top of the root navigator, so they tell what the page
 * opened or closed. TearDown takes things apart in the opposite direction, widgets before the
 * providers they read.
 */
#pragma once

// The wall page in a routed English window of a signed-in climber, over the embedded backend with
// the app's rules on the manual clock: walls and areas stored as documents, read by the walls
// feature's own repository through the session's visible walls, favourites written by the real
// toggle, the preferences in a real file. The pages the wall page opens record what they got.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/Favorites.h"
#include "core/walls/OutdoorAccess.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/walls/data/WallsProviders.h"
#include "features/walls/presentation/detail/WallDetailScreen.h"
#include "platform/async/Stream.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "platform/scopes/Haptics.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/TemporaryFolders.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include <memory>

namespace vrex::testing {

// A page the wall page opened: which, at which location, with what it was handed.
class WallOpenedPage : public QWidget {
public:
    // The strings and the extra are taken by value and moved in, so the page keeps its own record
    // after the route state it was built from is gone.
    WallOpenedPage(QString kind, QString location, router::Extra extra)
        : kind_(std::move(kind)), location_(std::move(location)), extra_(std::move(extra))
    {
    }
    const QString& kind() const { return kind_; }
    const QString& location() const { return location_; }
    const router::Extra& extra() const { return extra_; }

private:
    QString kind_;
    QString location_;
    router::Extra extra_;
};

class WallDetailTest : public ServicesTest, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        // The base has to run first, since the next line already uses its backend.
        ServicesTest::SetUp();
        backend->installAsDefault();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        // Favourite events and haptics go to empty handlers, so the real toggle can run without
        // recording anything.
        setFavoriteEventRecorder([](const QString&) {});
        scopes::Haptics::setObserver([](scopes::HapticKind) {});
        TapGuard::reset();
        // The returned uid is what sessionUser() reports, so the user the window sees and the one
        // signed in to the backend are the same.
        climber = signInAs(QStringLiteral("climber"));
    }
    void TearDown() override
    {
        // The window goes before the container is disposed, because its widgets read providers
        // from it. The container is null when a test never opened a window.
        window.reset();
        scope = nullptr;
        if (container) container->dispose();
        container.reset();
        // What the teardown posted runs here, while the handlers and the catalogue lookup below
        // are still installed.
        settle();
        scopes::Haptics::setObserver({});
        setFavoriteEventRecorder({});
        setCatalogueLookup({});
    }

    static void settle()
    {
        // Handling one event can post another, so a single pass may leave work behind; ten passes
        // let such chains run out. It does not wait for anything slower, which is why openWall()
        // polls as well.
        for (int i = 0; i < 10; ++i) drainEvents();
    }

    // An indoor wall document as the backend holds it.
    void storeWall(const QString& id, const QString& name, ValueMap extra = {})
    {
        ValueMap data{{"name", name},           {"country", "Slovensko"}, {"creatorId", "setter"},
                      {"creatorName", "Jana"}, {"createdAt", now()},     {"routeCount", std::int64_t(12)},
                      {"hidden", false},        {"placeId", "none"}};
        // The extra fields go in before the one write, so a reader never sees the wall without
        // them.
        for (const auto& [key, value] : extra) data.insert(key, value);
        // The id is the document's last path part and also the wallId in the location:
        // storeWall("w1", ...) belongs to /walls/w1.
        seed(QStringLiteral("walls/") + id, data);
    }
    // An outdoor area with two sectors.
    void storeArea(const QString& id, const QString& name)
    {
        // Sectors are stored inside the area's own document; their ids are s1 and s2.
        const Value sectors = Value::list({Value(ValueMap{{"id", "s1"}, {"name", "Left side"}}),
                                           Value(ValueMap{{"id", "s2"}, {"name", "Cave"}})});
        seed(QStringLiteral("outdoorAreas/") + id,
             ValueMap{{"name", name},
                      {"country", "Slovensko"},
                      {"creatorId", "setter"},
                      {"createdAt", now()},
                      {"routeCount", std::int64_t(40)},
                      {"hidden", false},
                      {"tint", 0.4},
                      {"sectors", sectors}});
    }

    // The window at /walls; the wall page opens with the location.
    void openWindow(QSize size = QSize(800, 900), ThemeMode mode = ThemeMode::light)
    {
        std::vector<providers::Override> overrides = wallsSessionOverrides();
        // The session is worked out once and copied into the override, so signedIn must be set
        // before openWindow(); a later change does not reach this window. The same holds for
        // profileMissing, which is tested below.
        const std::optional<AppUser> session = sessionUser();
        overrides.push_back(authStateProvider.overrideWith(
            [session](providers::Ref&) { return Stream<std::optional<AppUser>>::value(session); }));
        if (profileMissing) {
            // The account stays signed in while its profile comes back empty, two states the page
            // has to tell apart.
            overrides.push_back(currentUserProvider.overrideWith([](providers::Ref&) { return std::optional<AppUser>(); }));
        }
        // This override reads adminMode through the fixture whenever the provider is computed, not
        // when the window opens.
        overrides.push_back(adminModeEffectiveProvider.overrideWith([this](providers::Ref&) { return adminMode; }));
        overrides.push_back(contentShieldProvider.overrideWith([](providers::Ref&) { return ContentShield(); }));
        overrides.push_back(outdoorAllowedProvider.overrideWith([](providers::Ref&) { return true; }));
        // The window gets the very store opened in SetUp, so a test can read or prepare
        // preferences through the same object.
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        container = providers::ProviderContainer::create(std::move(overrides));

        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/walls");
        // Makes a builder for each page kind. The inner lambda keeps only the pointer, which stays
        // valid because the kinds are string literals.
        const auto opened = [](const char* kind) {
            return [kind](const router::RouteState& state) -> QWidget* {
                return new WallOpenedPage(QString::fromLatin1(kind), state.location(), state.extra);
            };
        };
        // Only /walls/:wallId builds the real screen. The others are recorders:
        // /walls/w1/add-route, for example, yields a WallOpenedPage of kind "addRoute" with that
        // location and the extra it was given.
        const std::vector<router::Route> pages{
            router::Route{.path = QStringLiteral("/walls"), .builder = opened("walls")},
            router::Route{.path = QStringLiteral("/walls/:wallId"),
                          .builder = [](const router::RouteState& state) -> QWidget* { return WallDetailScreen::fromRoute(state); }},
            router::Route{.path = QStringLiteral("/walls/:wallId/info"), .builder = opened("info")},
            router::Route{.path = QStringLiteral("/walls/:wallId/add-route"), .builder = opened("addRoute")},
            router::Route{.path = QStringLiteral("/walls/:wallId/generator"), .builder = opened("generator")},
            router::Route{.path = QStringLiteral("/walls/:wallId/route/:routeId"), .builder = opened("route")},
        };
        showPages(container, std::move(config), pages, {.mode = mode, .size = size, .guardTaps = false});
        settle();
    }
    // The signed-out case changes only what the window is told; SetUp signs in to the backend
    // either way.
    std::optional<AppUser> sessionUser() const
    {
        if (!signedIn) return std::nullopt;
        AppUser user;
        user.uid = climber;
        user.displayName = QStringLiteral("Ada Climber");
        return user;
    }

    // Opens the wall page at the location and waits until it shows something other than the loader.
    WallDetailScreen* openWall(const QString& location)
    {
        // Pushing keeps the previous page underneath, so going back from the wall has somewhere to
        // land.
        window->router().push(location);
        settle();
        WallDetailScreen* shown = screen();
        EXPECT_NE(shown, nullptr);
        // A function that returns a value cannot use ASSERT, so a missing screen is reported above
        // and null is returned; callers should check it before use.
        if (!shown) return nullptr;
        // If loading does not finish within the limit, the expectation fails but the screen is
        // still returned, still showing its loader.
        EXPECT_TRUE(runUntil([shown] { return shown->showing() != WallDetailScreen::Showing::loading; }, 20000));
        settle();
        return shown;
    }

    // Null when the navigator is empty, when the top entry has no host or content yet, or when its
    // content is another type. T needs Qt's meta-object for the cast.
    template <typename T>
    T* onTop() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top) return nullptr;
        router::PageHost* host = window->view()->rootView()->hostOf(*top);
        return host && host->content() ? qobject_cast<T*>(host->content()) : nullptr;
    }
    WallDetailScreen* screen() const { return onTop<WallDetailScreen>(); }
    WallOpenedPage* openedPage() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top) return nullptr;
        router::PageHost* host = window->view()->rootView()->hostOf(*top);
        // WallOpenedPage declares no Q_OBJECT, so onTop() cannot be used for it and the cast is a
        // plain dynamic_cast.
        return host ? dynamic_cast<WallOpenedPage*>(host->content()) : nullptr;
    }
    QString topLocation() const
    {
        const auto top = window->router().rootNavigator().top();
        // An empty navigator gives an empty string instead of a failure.
        return top ? top->state.location() : QString();
    }
    std::size_t stackSize() const { return window->router().rootNavigator().entries().size(); }

    std::shared_ptr<const l10n::AppLocalizations> english;
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> store;
    QString climber;
    bool signedIn = true;
    bool profileMissing = false;
    bool adminMode = false;
    // Scaled to 0 for the fixture's whole life, so page transitions need no clock steps.
    motion::ScopedDurationScale instant{0};

    std::shared_ptr<providers::ProviderContainer> container;
};

}  // namespace vrex::testing
