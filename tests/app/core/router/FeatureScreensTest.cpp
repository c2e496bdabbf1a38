// Feature pages registered by screen name on the real router: they take the place of exactly their
// placeholders, and the session's redirect rules and guards still decide whether they are shown.
#include "core/router/ScreenBuilders.h"
#include "tests/app/core/router/AppRouterFixture.h"

namespace vrex::testing {
namespace {

// A feature's page: named "<screen>-feature", carrying the path parameters it was built with.
router::PageBuilder featurePage(const QString& screen)
{
    return [screen](const router::RouteState& state) -> QWidget* {
        auto* page = new QWidget;
        page->setObjectName(screen + QStringLiteral("-feature"));
        page->setProperty("wallId", state.param(QStringLiteral("wallId")));
        page->setProperty("routeId", state.param(QStringLiteral("routeId")));
        page->setProperty("userId", state.param(QStringLiteral("userId")));
        page->setProperty("location", state.matchedLocation);
        return page;
    };
}

providers::Override registered(std::initializer_list<const char*> screens)
{
    auto builders = std::make_shared<ScreenBuilders>();
    for (const char* screen : screens) builders->registerScreen(QString::fromLatin1(screen), featurePage(QString::fromLatin1(screen)));
    return screenBuildersProvider.overrideWithValue(std::shared_ptr<const ScreenBuilders>(std::move(builders)));
}

class FeatureScreensTest : public AppRouterFixture {
protected:
    router::Router& signedInAtHome(std::vector<providers::Override> extra)
    {
        finishedFirstSteps();
        router::Router& r = start(std::move(extra));
        signIn();
        EXPECT_TRUE(runUntil([&] { return r.location() == QLatin1String("/home"); })) << r.location().toStdString();
        return r;
    }
};

TEST_F(FeatureScreensTest, aRegisteredScreenReplacesExactlyItsPlaceholders)
{
    // A tab page, a detail page below it, and a screen that two routes carry.
    router::Router& r = signedInAtHome({registered({"WallsScreen", "RouteDetailScreen", "FollowListScreen"})});
    const struct {
        const char* location;
        const char* screen;
        bool feature;
        const char* parameter;
        const char* value;
    } cases[] = {
        {"/walls", "WallsScreen", true, nullptr, nullptr},
        {"/walls/w1/route/r1", "RouteDetailScreen", true, "routeId", "r1"},
        // A redirect route leads to the registered page with the parameters of its target.
        {"/outdoor/a1/p7", "RouteDetailScreen", true, "wallId", "a1"},
        {"/users/u1/followers", "FollowListScreen", true, "userId", "u1"},
        {"/users/u2/following", "FollowListScreen", true, "userId", "u2"},
        // Neighbours, parents and children of registered routes keep their placeholders.
        {"/walls/w1", "WallDetailScreen", false, "wallId", "w1"},
        {"/walls/w1/route/r1/sends", "RouteSendsScreen", false, "routeId", "r1"},
        {"/users/u1", "UserProfileScreen", false, "userId", "u1"},
        {"/home", "HomeScreen", false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        r.go(QString::fromLatin1(c.location));
        const QString screen = QString::fromLatin1(c.screen);
        QWidget* feature = shownNamed(screen + QStringLiteral("-feature"));
        PlaceholderScreen* placeholder = shown(screen);
        if (c.feature) {
            ASSERT_NE(feature, nullptr) << c.location;
            EXPECT_EQ(placeholder, nullptr) << c.location;
            if (c.parameter) {
                EXPECT_EQ(feature->property(c.parameter).toString(), QString::fromLatin1(c.value)) << c.location;
            }
        } else {
            EXPECT_EQ(feature, nullptr) << c.location;
            ASSERT_NE(placeholder, nullptr) << c.location;
            if (c.parameter) {
                EXPECT_EQ(placeholder->argument(c.parameter), std::optional<QString>(c.value)) << c.location;
            }
        }
    }
    // Both routes of one screen are built by the feature, each with its own location.
    r.go(QStringLiteral("/users/u1/followers"));
    EXPECT_EQ(shownNamed("FollowListScreen-feature")->property("location").toString(), QStringLiteral("/users/u1/followers"));
}

TEST_F(FeatureScreensTest, theRedirectRulesStillDecideOverARegisteredPage)
{
    router::Router& r = signedInAtHome({registered({"CompPanelScreen", "WallDetailScreen"})});

    // The competition panel's guard: a climber who co-authors nothing is sent to the profile.
    r.go(QStringLiteral("/comp-panel"));
    EXPECT_EQ(r.location(), QStringLiteral("/profile"));
    EXPECT_EQ(shownNamed("CompPanelScreen-feature"), nullptr);
    ASSERT_NE(shown("ProfileScreen"), nullptr);

    r.go(QStringLiteral("/walls/w1?tag=crimp"));
    ASSERT_NE(shownNamed("WallDetailScreen-feature"), nullptr);

    // Signed out, the registered page is not shown: login, remembering where the user was going.
    signOut();
    ASSERT_TRUE(runUntil([&] { return r.location().startsWith(QLatin1String("/login")); })) << r.location().toStdString();
    r.go(QStringLiteral("/walls/w2"));
    EXPECT_EQ(r.location(), QStringLiteral("/login?from=%2Fwalls%2Fw2"));
    EXPECT_EQ(shownNamed("WallDetailScreen-feature"), nullptr);
    EXPECT_NE(shown("LoginScreen"), nullptr);
}

TEST(ScreenBuildersTest, aNameIsRegisteredOnceAndOnlyWithABuilder)
{
    ScreenBuilders screens;
    EXPECT_TRUE(screens.isEmpty());
    screens.registerScreen(QStringLiteral("WallsScreen"), {});
    screens.registerScreen(QString(), featurePage(QStringLiteral("Nameless")));
    EXPECT_TRUE(screens.isEmpty());

    screens.registerScreen(QStringLiteral("WallsScreen"), featurePage(QStringLiteral("First")));
    screens.registerScreen(QStringLiteral("WallsScreen"), featurePage(QStringLiteral("Second")));
    const router::PageBuilder* builder = screens.find(QStringLiteral("WallsScreen"));
    ASSERT_NE(builder, nullptr);
    std::unique_ptr<QWidget> page((*builder)(router::RouteState{}));
    EXPECT_EQ(page->objectName(), QStringLiteral("Second-feature"));
    EXPECT_EQ(screens.find(QStringLiteral("HomeScreen")), nullptr);
}

}  // namespace
}  // namespace vrex::testing
