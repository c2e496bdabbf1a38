// The router session on the real router: where each sign-in state takes the user, what refreshes
// the redirect, the competition-panel guard, and what the router offers the rest of the app.
#include "core/competitions/CompetitionsProviders.h"
#include "core/router/RouteErrorScreen.h"
#include "core/router/RouterHooks.h"
#include "core/router/RouterSession.h"
#include "core/theme/SplashScreen.h"
#include "tests/app/core/router/AppRouterFixture.h"

namespace vrex::testing {
namespace {

// Drives the sign-in state, the stored flags and the user's role, and checks where the redirect
// puts the router. A test typically prepares the store, calls start, feeds a sign-in or sign-out
// and waits with arrivesAt, since the state comes over a stream and the redirect follows later.
// The page asked for travels through the detours as the percent-encoded from query. RouterHooks is
// reached through static calls and shared between tests, so TearDown puts back the values they set
// there.
class RouterSessionTest : public AppRouterFixture {
protected:
    // The hooks live outside the container: a rescue left on would hold the next test on the
    // splash, and a start location left behind would take the place of its /home.
    void TearDown() override
    {
        AppRouterFixture::TearDown();
        RouterHooks::sessionRescueActive().setValue(false);
        RouterHooks::setPlatformStartLocation(QString());
    }
    // Runs the event loop until the router stands at the full location, query included. The EXPECT
    // reports where it got stuck, and the returned bool lets a caller wrap the call in ASSERT_TRUE
    // and stop, as later steps build on the arrival.
    bool arrivesAt(const char* location)
    {
        const bool arrived = runUntil([&] { return router().location() == QLatin1String(location); });
        EXPECT_TRUE(arrived) << "at " << router().location().toStdString() << ", expected " << location;
        return arrived;
    }
    // Tells the session's listeners that a stored flag has changed, as a page does after writing
    // it, so that the redirect reads the flags again.
    void notifySession() { container->read(routerSessionProvider)->notifyListeners(); }
};

TEST_F(RouterSessionTest, startUpWaitsOnTheSplashThenSendsASignedOutUserToOnboardingOrLogin)
{
    router::Router& r = start();
    // No sign-in state has been fed yet, so the router waits on the splash with its start page
    // /home kept in from.
    EXPECT_EQ(r.location(), QStringLiteral("/splash?from=%2Fhome"));
    EXPECT_NE(shownWidget<SplashScreen>(), nullptr);

    signOut();
    ASSERT_TRUE(arrivesAt("/onboarding?from=%2Fhome"));
    EXPECT_NE(shown("OnboardingScreen"), nullptr);

    // A wall link while signed out: remembered, query included.
    r.go(QStringLiteral("/walls/w1?tag=crimp"));
    // The target is encoded as one value: / becomes %2F, ? becomes %3F and = becomes %3D. That
    // keeps the wall's own query inside from and apart from the query of the onboarding page.
    EXPECT_EQ(r.location(), QStringLiteral("/onboarding?from=%2Fwalls%2Fw1%3Ftag%3Dcrimp"));

    // Login before the onboarding was seen goes back to it, keeping "from".
    r.go(QStringLiteral("/login?from=%2Fwalls%2Fw1"));
    // The from value moves over unchanged and the login path itself is not remembered, so from
    // does not grow with each detour.
    EXPECT_EQ(r.location(), QStringLiteral("/onboarding?from=%2Fwalls%2Fw1"));

    // Finishing the onboarding keeps "from" on the way to login.
    awaitTask(store->setBool(QStringLiteral("onboarding_seen"), true));
    r.go(QStringLiteral("/login?from=%2Fwalls%2Fw1"));
    EXPECT_EQ(r.location(), QStringLiteral("/login?from=%2Fwalls%2Fw1"));
    EXPECT_NE(shown("LoginScreen"), nullptr);
}

TEST_F(RouterSessionTest, signingInWalksTheFirstStepsThenReachesTheRememberedTarget)
{
    // With the onboarding seen, a signed-out user goes to login. The trust flag is off and the
    // welcome flag is on, so the walk below shows that the missing consent alone brings up the
    // trust page, and that this page comes before the welcome guide.
    awaitTask(store->setBool(QStringLiteral("onboarding_seen"), true));
    awaitTask(store->setBool(QStringLiteral("trust_disclaimer_pending"), false));
    awaitTask(store->setBool(QStringLiteral("welcome_pending"), true));
    router::Router& r = start();
    signOut();
    r.go(QStringLiteral("/walls/w1?tag=crimp"));
    ASSERT_TRUE(arrivesAt("/login?from=%2Fwalls%2Fw1%3Ftag%3Dcrimp"));

    // The consent is missing: the trust page, although its own flag is false.
    signIn();
    ASSERT_TRUE(arrivesAt("/trust-disclaimer?from=%2Fwalls%2Fw1%3Ftag%3Dcrimp"));

    // The trust page stores the consent and notifies: the welcome guide, still remembering.
    awaitTask(store->setBool(QStringLiteral("analytics_consent_v1"), true));
    notifySession();
    ASSERT_TRUE(arrivesAt("/welcome?from=%2Fwalls%2Fw1%3Ftag%3Dcrimp"));
    EXPECT_EQ(shown("WelcomeGuideScreen")->argument("reopened"), std::optional<QString>("false"));

    awaitTask(store->setBool(QStringLiteral("welcome_pending"), false));
    notifySession();
    // No step is left, so from is decoded and becomes the location itself, with tag=crimp as its
    // query again.
    ASSERT_TRUE(arrivesAt("/walls/w1?tag=crimp"));
    EXPECT_EQ(shown("WallDetailScreen")->argument("tag"), std::optional<QString>("crimp"));

    // Signing out sends the user to login, remembering the wall.
    signOut();
    ASSERT_TRUE(arrivesAt("/login?from=%2Fwalls%2Fw1%3Ftag%3Dcrimp"));
}

TEST_F(RouterSessionTest, aSignInWithAHostileFromGoesHome)
{
    finishedFirstSteps();
    router::Router& r = start();
    signOut();
    // Decoded, this value starts with two slashes, which in a URL reference introduces a host and
    // not a path. The login page keeps it in its location; it is turned down once the sign-in
    // would follow it, and /home takes its place.
    r.go(QStringLiteral("/login?from=%2F%2Fevil.example%2Fwalls"));
    ASSERT_TRUE(arrivesAt("/login?from=%2F%2Fevil.example%2Fwalls"));
    signIn();
    ASSERT_TRUE(arrivesAt("/home"));
}

TEST_F(RouterSessionTest, aSessionRescueHoldsTheSplashUntilItEnds)
{
    finishedFirstSteps();
    router::Router& r = start();
    signIn();
    ASSERT_TRUE(arrivesAt("/home"));
    r.go(QStringLiteral("/walls/w1"));
    // Changing the flag is enough to run the redirect again, as neither go nor notifySession is
    // called. The current page goes into from and comes back when the flag falls, while the user
    // stays signed in.
    RouterHooks::sessionRescueActive().setValue(true);
    ASSERT_TRUE(arrivesAt("/splash?from=%2Fwalls%2Fw1"));
    RouterHooks::sessionRescueActive().setValue(false);
    ASSERT_TRUE(arrivesAt("/walls/w1"));
}

TEST_F(RouterSessionTest, theCompetitionPanelIsForOrganisersAndCoAuthors)
{
    using Overrides = std::vector<providers::Override>;
    // overrides is a function, so a case builds its overrides when its turn comes. Loading and
    // failure land differently: a role that has not arrived lets the user in, while a failed
    // competition list counts as having none and leads to /profile. The loading role is a source
    // that sends nothing and returns an empty cancel function.
    const struct {
        const char* who;
        std::function<Overrides()> overrides;
        const char* lands;
    } cases[] = {
        {"a climber without competitions",
         [] { return Overrides{coAuthoredCompetitionsProvider.overrideWith([](providers::Ref&) {
             return Stream<std::vector<CompetitionEntity>>::value({});
         })}; },
         "/profile"},
        {"an organiser",
         [] { return Overrides{currentRoleProvider.overrideWith([](providers::Ref&) { return Stream<UserRole>::value(UserRole::organizer); })}; },
         "/comp-panel/c1"},
        {"an administrator",
         [] { return Overrides{currentRoleProvider.overrideWith([](providers::Ref&) { return Stream<UserRole>::value(UserRole::admin); })}; },
         "/comp-panel/c1"},
        {"a climber whose role is loading",
         [] { return Overrides{currentRoleProvider.overrideWith([](providers::Ref&) { return Stream<UserRole>::fromSource([](auto) { return std::function<void()>{}; }); })}; },
         "/comp-panel/c1"},
        {"a co-author",
         [] { return Overrides{coAuthoredCompetitionsProvider.overrideWith([](providers::Ref&) {
             CompetitionEntity competition;
             competition.id = QStringLiteral("c1");
             return Stream<std::vector<CompetitionEntity>>::value({competition});
         })}; },
         "/comp-panel/c1"},
        {"a climber whose competitions failed",
         [] { return Overrides{coAuthoredCompetitionsProvider.overrideWith([](providers::Ref&) {
             return Stream<std::vector<CompetitionEntity>>::fromSource([](std::shared_ptr<StreamSink<std::vector<CompetitionEntity>>> sink) {
                 sink->addError(std::make_exception_ptr(std::runtime_error("denied")));
                 return std::function<void()>{};
             });
         })}; },
         "/profile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        finishedFirstSteps();
        router::Router& r = start(c.overrides());
        signIn();
        ASSERT_TRUE(arrivesAt("/home"));
        r.go(QStringLiteral("/comp-panel/c1"));
        EXPECT_TRUE(arrivesAt(c.lands));
        // The next case needs a fresh fixture, so this one is taken down and set up again by hand.
        // The order leaves a set-up fixture after the last case for GoogleTest's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(RouterSessionTest, guardsRunInOrderAndAnEndlessChainEndsOnTheErrorPage)
{
    finishedFirstSteps();
    router::Router& r = start();
    signIn();
    ASSERT_TRUE(arrivesAt("/home"));
    const auto session = container->read(routerSessionProvider);
    // The first guard that answers decides.
    session->addGuard([](const QString& path) -> std::optional<QString> {
        if (path == QLatin1String("/users/a")) return QStringLiteral("/users/b");
        if (path == QLatin1String("/users/b")) return QStringLiteral("/users/a");
        return std::nullopt;
    });
    session->addGuard([](const QString& path) -> std::optional<QString> {
        if (path == QLatin1String("/feedback")) return QStringLiteral("/glossary");
        return std::nullopt;
    });
    r.go(QStringLiteral("/feedback"));
    EXPECT_EQ(r.location(), QStringLiteral("/glossary"));

    r.go(QStringLiteral("/users/a"));
    EXPECT_NE(shownWidget<RouteErrorScreen>(), nullptr);
    // A profile shown here would mean that the router had stopped somewhere in the circle.
    EXPECT_EQ(shown("UserProfileScreen"), nullptr);
}

TEST_F(RouterSessionTest, aChangeOfRoleRunsTheRedirectAgain)
{
    StreamController<UserRole> role;
    finishedFirstSteps();
    router::Router& r = start({currentRoleProvider.overrideWith([&role](providers::Ref&) { return role.stream(); })});
    signIn();
    ASSERT_TRUE(arrivesAt("/home"));
    r.go(QStringLiteral("/comp-panel"));
    ASSERT_TRUE(arrivesAt("/comp-panel"));  // the role is still loading
    // The role arrives while the user is already on the panel. No navigation call follows, so only
    // a redirect run by the role change can take the climber to /profile.
    role.add(UserRole::climber);
    ASSERT_TRUE(arrivesAt("/profile"));
}

TEST_F(RouterSessionTest, theRouterIsTheWayHomeWhileItLivesAndStartsWhereThePlatformSays)
{
    // Set before start, since the first location depends on it: the splash then carries the wall
    // in from, where /home would otherwise stand.
    RouterHooks::setPlatformStartLocation(QStringLiteral("/walls/w1"));
    finishedFirstSteps();
    router::Router& r = start();
    EXPECT_EQ(r.location(), QStringLiteral("/splash?from=%2Fwalls%2Fw1"));
    signIn();
    ASSERT_TRUE(arrivesAt("/walls/w1"));

    ASSERT_TRUE(RouterHooks::goHomeHook());
    // goHomeHook() hands back the function and the second pair of parentheses runs it. Disposing
    // of the container has to leave the hook empty, or a later call would reach for a router that
    // is gone.
    RouterHooks::goHomeHook()();
    EXPECT_EQ(r.location(), QStringLiteral("/home"));

    container->dispose();
    EXPECT_FALSE(RouterHooks::goHomeHook());
}

TEST_F(RouterSessionTest, aNewSessionsRouterKeepsItsHookWhenTheOldOneGoesAfterIt)
{
    finishedFirstSteps();
    start();
    auto old = container;
    auto oldRouter = routerPtr;
    // The second container shares the store and the sign-in stream with the first, and its router
    // takes over the hook while the old session still exists. Disposing of the old one afterwards
    // must not clear a hook that now belongs to the new router.
    auto next = providers::ProviderContainer::create({preferencesProvider.overrideWithValue(store),
                                                      authStateProvider.overrideWith([this](providers::Ref&) { return auth.stream(); })});
    auto nextRouter = next->read(routerProvider);
    old->dispose();
    ASSERT_TRUE(RouterHooks::goHomeHook());
    signIn();
    // arrivesAt asks the fixture's router(), so the wait is written out for the new one.
    ASSERT_TRUE(runUntil([&] { return nextRouter->location() == QLatin1String("/home"); }));
    nextRouter->go(QStringLiteral("/walls"));
    RouterHooks::goHomeHook()();
    EXPECT_EQ(nextRouter->location(), QStringLiteral("/home"));
    // This container is a local of the test and not the fixture's, so the test disposes of it
    // itself.
    next->dispose();
}

}  // namespace
}  // namespace vrex::testing
