// The small foundation pieces: the own hosts, the preferences provider, the safe step back.
#include "core/config/AppConfig.h"
#include "core/config/SharedPrefsProvider.h"
#include "core/navigation/NavExtensions.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PageHost.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace vrex {
namespace {

TEST(AppConfig, ownHostsInAnyCaseAndWithWwwOnly)
{
    for (const char* host : {"vrex.sk", "VREX.SK", "www.vrex.sk", "Www.Vrex.App", "vrex.app"}) {
        EXPECT_TRUE(AppConfig::isOwnHost(QString::fromLatin1(host))) << host;
    }
    for (const char* host : {"m.vrex.sk", "evilvrex.sk", "vrex.sk.evil.example", "vrex.sk.", "vrex.sk:443",
                             "www.www.vrex.sk", "", "sk"}) {
        EXPECT_FALSE(AppConfig::isOwnHost(QString::fromLatin1(host))) << host;
    }
    // The order of ownHostNames() matters: its first entry doubles as the site's host.
    EXPECT_EQ(AppConfig::siteHost(), AppConfig::ownHostNames().first());
    EXPECT_EQ(AppConfig::storeUrl(), QStringLiteral("https://vrex.sk/mac/"));
}

// Reading the provider without an override throws, so a container has to be created with a store,
// as LocaleNotifierTest does through overrideWithValue.
TEST(PreferencesProvider, withoutTheStartUpOverrideItFailsAsUnimplemented)
{
    auto container = providers::ProviderContainer::create();
    EXPECT_THROW(container->read(preferencesProvider), providers::UnimplementedError);
}

// Pages that name themselves, for the safe step back.
QWidget* page(const QString& name)
{
    auto* label = new QLabel(name);
    // shownPage() searches by object name, so without this the tests could not find the page.
    label->setObjectName(name);
    return label;
}

// Two tabs inside a shell, with /settings outside it. The start is /walls and not /home, so a
// fallback to the default location shows as a change.
router::RouterConfig twoTabs()
{
    using namespace router;
    ShellRoute shell;
    ShellBranch home;
    home.routes = {Route{.path = "/home", .builder = [](const RouteState&) { return page("home"); }, .page = PageKind::Tab}};
    ShellBranch walls;
    Route wallsRoute{.path = "/walls", .builder = [](const RouteState&) { return page("walls"); }, .page = PageKind::Tab};
    // The path has no leading slash because it continues its parent's: "/walls/w1" matches here
    // and shows the page named "wall".
    wallsRoute.routes = {Route{.path = ":wallId", .builder = [](const RouteState&) { return page("wall"); }}};
    walls.routes = {wallsRoute};
    shell.branches = {home, walls};
    RouterConfig config;
    config.routes = {Route{.path = "/settings", .builder = [](const RouteState&) { return page("settings"); }}, shell};
    config.initialLocation = "/walls";
    return config;
}

// Hidden pages with the same name are skipped. When none is visible the result is null, on which
// popOrGo does nothing, so a missing page shows up as a location that did not change.
QWidget* shownPage(const router::RouterView& view, const QString& name)
{
    for (QWidget* w : view.findChildren<QWidget*>(name)) {
        if (w->isVisible()) return w;
    }
    return nullptr;
}

TEST(SafeNavigation, popsWhatCanPopElseGoesToTheLocation)
{
    // With a scale of 0 transitions take no time, and pages can be looked up straight after go()
    // or push(). Declared first, it outlives the router and the view.
    motion::ScopedDurationScale instant{0};
    router::Router router(twoTabs());
    router::RouterView view(router);
    view.resize(400, 300);
    view.show();

    // At the root of a tab: nothing to pop, so home (or the given location).
    SafeNavigation::popOrGo(shownPage(view, "walls"));
    EXPECT_EQ(router.location(), QStringLiteral("/home"));
    router.go("/walls");
    SafeNavigation::popOrGo(shownPage(view, "walls"), QStringLiteral("/settings"));
    EXPECT_EQ(router.location(), QStringLiteral("/settings"));

    // A pushed page pops.
    router.go("/walls");
    // The wall page now lies over /walls. Ending at /walls proves a real pop, because the fallback
    // would have gone to /home.
    auto pushed = router.push("/walls/w1");
    SafeNavigation::popOrGo(shownPage(view, "wall"));
    EXPECT_EQ(router.location(), QStringLiteral("/walls"));
}

// Passing means returning without a crash, for a widget outside any router as well as for null.
TEST(SafeNavigation, withoutRouterOrNavigatorDoesNothing)
{
    QWidget loose;
    SafeNavigation::popOrGo(&loose);
    SafeNavigation::popOrGo(nullptr);
    SUCCEED();
}

}  // namespace
}  // namespace vrex
