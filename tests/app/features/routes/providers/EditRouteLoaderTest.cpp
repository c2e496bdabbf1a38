/*
 * Sends the app's router to the edit addresses of climbing routes, over a fake repository, and
 * checks which page appears and how often the repository was read. The fixture builds the screens,
 * starts the router with its providers overridden, signs in and waits for home, so a test
 * navigates only afterwards. The fixture and the running app share one repository object, so a
 * test can change what later reads return while the app runs.
 */
#include "core/providers/AdminProviders.h"
#include "core/router/EditLoaders.h"
#include "core/router/RouteErrorScreen.h"
#include "core/router/ScreenBuilders.h"
#include "core/routes/RouteProviders.h"
#include "features/routes/presentation/EditRouteLoader.h"
#include "features/routes/presentation/RoutesScreens.h"
#include "features/routes/presentation/edit/EditRouteScreen.h"
#include "tests/app/core/router/AppRouterFixture.h"
#include "tests/app/core/routes/providers/FakeRouteRepository.h"

#include <stdexcept>

namespace vrex::testing {
namespace {

class EditRouteLoaderTest : public AppRouterFixture {
protected:
    // The screens are registered before start, because the override hands them over as a pointer
    // to const. Returns only after sign-in has led to the home page, so a test's own navigation
    // begins from a settled place.
    router::Router& signedInAtHome()
    {
        auto screens = std::make_shared<ScreenBuilders>();
        registerRoutesScreens(*screens);
        finishedFirstSteps();
        router::Router& r = start({
            screenBuildersProvider.overrideWithValue(std::shared_ptr<const ScreenBuilders>(screens)),
            routeRepositoryProvider.overrideWithValue(std::shared_ptr<RouteRepository>(routes)),
            adminModeEffectiveProvider.overrideWithValue(false),
        });
        signIn();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method returns a
        // reference.
        EXPECT_TRUE(runUntil([&] { return r.location() == QLatin1String("/home"); })) << r.location().toStdString();
        return r;
    }
    static ClimbingRoute route(const QString& wallId, const QString& id, const QString& name)
    {
        ClimbingRoute r;
        r.wallId = wallId;
        r.id = id;
        r.name = name;
        r.creatorId = QStringLiteral("u1");  // the signed-in user's route: the page is theirs to use
        return r;
    }

    std::shared_ptr<FakeRouteRepository> routes = std::make_shared<FakeRouteRepository>();
};

TEST_F(EditRouteLoaderTest, theEditorTakesTheHandedRouteOnlyWhenItIsThePathsRouteAndOtherwiseReadsIt)
{
    routes->setWallRoutes(QStringLiteral("w1"), {route("w1", "r2", "Stored")});
    router::Router& r = signedInAtHome();

    // The repository holds only r2, so a page for r1 named "Handed" can come from nowhere but the
    // object passed along with the address.
    r.go(QStringLiteral("/walls/w1/route/r1/edit"), route("w1", "r1", "Handed"));
    ASSERT_TRUE(runUntil([&] { return shownWidget<EditRouteScreen>() != nullptr; }));
    EXPECT_EQ(shownWidget<EditRouteScreen>()->route().id, "r1");
    EXPECT_EQ(shownWidget<EditRouteScreen>()->route().name, "Handed");
    EXPECT_EQ(shownWidget<EditRouteLoader>(), nullptr);
    EXPECT_EQ(routes->getByIdCalls, 0);

    // Another route handed over (or the same id on another wall): the route of the path is read.
    for (const ClimbingRoute& handed : {route("w1", "r9", "Other"), route("w7", "r2", "Elsewhere")}) {
        r.go(QStringLiteral("/walls/w1/route/r2/edit"), handed);
        // Checked straight after go, with no waiting: the loader has to stand there before the
        // read has finished.
        ASSERT_NE(shownWidget<EditRouteLoader>(), nullptr);
        ASSERT_TRUE(runUntil([&] { return shownWidget<EditRouteScreen>() != nullptr; }));
        EXPECT_EQ(shownWidget<EditRouteScreen>()->route().id, "r2");
        EXPECT_EQ(shownWidget<EditRouteScreen>()->route().wallId, "w1");
    }
}

TEST_F(EditRouteLoaderTest, aRouteReadAgainGoesToTheShownPageInsteadOfANewOne)
{
    routes->setWallRoutes(QStringLiteral("w1"), {route("w1", "r2", "Stored")});
    router::Router& r = signedInAtHome();
    r.go(QStringLiteral("/walls/w1/route/r2/edit"));
    ASSERT_TRUE(runUntil([&] { return shownWidget<EditRouteScreen>() != nullptr; }));
    // A QPointer turns null when its widget is deleted, so if the page were replaced the wait
    // below would run out instead of touching freed memory.
    const QPointer<EditRouteScreen> page = shownWidget<EditRouteScreen>();

    routes->setWallRoutes(QStringLiteral("w1"), {route("w1", "r2", "Renamed")});
    // Changing the fake does not by itself reach the page; invalidating the provider for the same
    // wall and route makes it read again.
    container->invalidate(routeByIdProvider(QStringLiteral("w1"), QStringLiteral("r2")));
    ASSERT_TRUE(runUntil([&] { return page && page->route().name == QLatin1String("Renamed"); }));
    EXPECT_EQ(shownWidget<EditRouteScreen>(), page.data());
}

TEST_F(EditRouteLoaderTest, aMissingRouteOrAFailedReadShowsTheNotAvailablePage)
{
    router::Router& r = signedInAtHome();
    // No routes were set for any wall in this test, so this read finds nothing.
    r.go(QStringLiteral("/walls/w1/route/gone/edit"));
    ASSERT_TRUE(runUntil([&] { return shownWidget<NotAvailableScaffold>() != nullptr; }));

    // Set after the first page has settled, so the two outcomes stay apart: the first read finds
    // no route, the second throws.
    routes->failGetById(std::make_exception_ptr(std::runtime_error("unavailable")));
    r.go(QStringLiteral("/walls/w2/route/r1/edit"));
    ASSERT_TRUE(runUntil([&] {
        auto* loader = shownWidget<EditRouteLoader>();
        return loader && loader->showing() == EditLoaderPage::Showing::NotAvailable;
    }));
}

}  // namespace
}  // namespace vrex::testing
