// go, push, pop, replace and the tab shell, on the router's logic (no view).
#include "tests/platform/router/RouteTableFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using namespace vrex::router;
using namespace vrex::router::testing;
using vrex::testing::awaitTask;

namespace {

// Walks the entries from bottom to top, so the first string is the lowest page. The shell check
// comes first, then the modal check, so location() is only asked of plain pages.
QStringList locationsOf(const Navigator& navigator)
{
    QStringList out;
    for (const auto& e : navigator.entries()) {
        if (e->kind == EntryKind::Shell) out << "shell";
        else if (e->isModal()) out << "modal";
        else out << e->location();
    }
    return out;
}

// Two tabs; the first has a page of its own under its tab page, shown in the tab's navigator.
RouterConfig twoTabConfig()
{
    // The child path "deep" is relative, so the page answers to "/a/deep". "/login" and "/over"
    // stand beside the shell instead of in a branch, so they are shown by the root navigator and
    // cover the tabs.
    ShellRoute shell;
    ShellBranch a;
    a.routes = {withChildren(page("/a", "A", PageKind::Tab), {page("deep", "Deep")})};
    ShellBranch b;
    b.routes = {page("/b", "B", PageKind::Tab)};
    shell.branches = {a, b};
    RouterConfig config;
    config.routes = {page("/login", "Login", PageKind::Fade), page("/over", "Over"), std::move(shell)};
    config.initialLocation = "/a";
    config.errorBuilder = screen("RouteErrorScreen");
    return config;
}

}  // namespace

TEST(RouterNavigation, pushDeliversThePoppedResultToTheAwaitingCoroutine)
{
    Router router(appConfig("/walls"));
    // push() hands back a task that ends when the page leaves, so each case here pushes, pops and
    // only then awaits. The task is moved into awaitTask because it can be consumed once. The
    // second argument is extra data passed along with the location.
    auto saved = router.push<bool>("/walls/w1/edit", FakeWall{"w1"});
    EXPECT_EQ(router.location(), "/walls/w1/edit");
    router.pop(true);
    EXPECT_EQ(awaitTask(std::move(saved)), true);
    EXPECT_EQ(router.location(), "/walls");

    // A pop without a value arrives as nullopt, which a caller can tell apart from a popped false.
    auto closed = router.push<bool>("/walls/w1/edit");
    router.pop();
    EXPECT_EQ(awaitTask(std::move(closed)), std::nullopt);

    // A result of another type than the one asked for is dropped, not converted: the QString "yes"
    // does not become true.
    auto wrongType = router.push<bool>("/walls/w1/edit");
    router.pop(QString("yes"));
    EXPECT_EQ(awaitTask(std::move(wrongType)), std::nullopt);

    // A string literal is accepted for a push that awaits a QString.
    auto text = router.push<QString>("/walls/w1/edit");
    router.pop("report");
    EXPECT_EQ(awaitTask(std::move(text)), QString("report"));

    // Without a type argument the result stays untyped, and resultAs<int>() reads the 42 out of
    // it.
    auto untyped = router.push("/notifications");
    router.pop(42);
    EXPECT_EQ(resultAs<int>(awaitTask(std::move(untyped))), 42);

    // Zero is a real result and must not be mistaken for "no result".
    auto zero = router.push<int>("/notifications");
    router.pop(0);
    EXPECT_EQ(awaitTask(std::move(zero)), 0);
}

TEST(RouterNavigation, theVisibleLocationIsThatOfThePushedPageQueryIncluded)
{
    Router router(appConfig("/home"));
    auto pushed = router.push("/walls/w1?tag=crimp", QString("ignored"));
    const MatchList& list = router.currentConfiguration();
    // A push leaves the location of the underlying list alone and adds a match marked as pushed on
    // top of it. visibleLocation() looks at that top match, which is why the two answers differ
    // here.
    EXPECT_EQ(list.location(), "/home");
    EXPECT_TRUE(list.matches.back().pushed);
    EXPECT_EQ(visibleLocation(list), "/walls/w1?tag=crimp");
    EXPECT_EQ(router.location(), "/walls/w1?tag=crimp");
    // Only the page itself is pushed, without its parent: there is no WallsScreen between
    // HomeScreen and WallDetailScreen, whereas go() to the same place builds it.
    EXPECT_EQ(pageNames(router), QStringList({"shell", "HomeScreen", "WallDetailScreen"}));
}

TEST(RouterNavigation, pagesMarkedForTheRootAppearAboveTheShell)
{
    Router router(appConfig("/walls/w1/route/r1"));
    Navigator& root = router.rootNavigator();
    // The route page lies directly on the shell, with no "/walls/w1" in between, so the pop below
    // leads straight to "/walls".
    EXPECT_EQ(locationsOf(root), QStringList({"shell", "/walls/w1/route/r1"}));
    const auto& shell = root.entries().front()->shellState;
    // Branches count from zero, so 1 is the second tab.
    EXPECT_EQ(shell->current, 1);
    EXPECT_EQ(locationsOf(*shell->currentBranch()), QStringList({"/walls"}));

    EXPECT_TRUE(router.canPop());
    router.pop();
    EXPECT_EQ(router.location(), "/walls");
    // Both navigators are now down to one entry, the shell on the root and "/walls" in its tab, so
    // neither has anything to give up.
    EXPECT_FALSE(router.canPop());
    router.pop();  // nothing to pop: stays
    EXPECT_EQ(router.location(), "/walls");
}

TEST(RouterNavigation, goReplacesThePagesKeepingTheOnesThatStayAndEndingPushedOnes)
{
    Router router(appConfig("/walls"));
    // Both entries are kept from before go(), so the comparisons below are about identity: the
    // same entry must survive, not a new one with an equal location.
    const auto shellEntry = router.rootNavigator().entries().front();
    const auto wallsEntry = shellEntry->shellState->currentBranch()->entries().front();
    auto pushed = router.push<bool>("/notifications");
    router.go("/walls/w1");
    // go() ends the task of a pushed page it removes, with no value, so the awaiting coroutine
    // does not hang.
    EXPECT_EQ(awaitTask(std::move(pushed)), std::nullopt);
    EXPECT_EQ(router.rootNavigator().entries().front(), shellEntry);
    EXPECT_EQ(shellEntry->shellState->currentBranch()->entries().front(), wallsEntry);
    EXPECT_EQ(pageNames(router), QStringList({"shell", "WallsScreen", "WallDetailScreen"}));
}

TEST(RouterNavigation, eachTabKeepsItsStackWhileTheUserSwitchesTabs)
{
    Router router(twoTabConfig());
    router.go("/a/deep");
    // The path equals that of the page below and only the query differs, yet a push still adds an
    // entry of its own. It lands in the tab's navigator, because the page belongs to the tab.
    auto pushedInTab = router.push("/a/deep?again=1");
    EXPECT_EQ(router.location(), "/a/deep?again=1");
    // This pointer is used across the tab switches, which works because the shell entry stays on
    // the root navigator throughout.
    ShellState* shell = router.rootNavigator().entries().front()->shellState.get();
    EXPECT_EQ(locationsOf(*shell->branch(0)), QStringList({"/a", "/a/deep", "/a/deep?again=1"}));

    router.goBranch(1);
    EXPECT_EQ(router.location(), "/b");
    EXPECT_EQ(router.currentBranch(), 1);
    router.goBranch(0);
    EXPECT_EQ(router.location(), "/a/deep?again=1");
    EXPECT_EQ(locationsOf(*shell->branch(0)), QStringList({"/a", "/a/deep", "/a/deep?again=1"}));

    // Tapping the current tab again takes it back to its first page.
    router.goBranch(0, true);
    EXPECT_EQ(locationsOf(*shell->branch(0)), QStringList({"/a"}));
    // The reset removes the pushed page together with "/a/deep", and its task ends without a
    // value.
    EXPECT_EQ(awaitTask(std::move(pushedInTab)).has_value(), false);
}

TEST(RouterNavigation, switchingTabsClosesPagesAboveTheShell)
{
    Router router(twoTabConfig());
    auto over = router.push("/over");
    EXPECT_EQ(router.location(), "/over");
    // "/over" lies on the root navigator, so it would hide the new tab if the switch left it
    // there.
    router.goBranch(1);
    EXPECT_EQ(router.location(), "/b");
    EXPECT_EQ(locationsOf(router.rootNavigator()), QStringList({"shell"}));
}

TEST(RouterNavigation, aTabThatTheRedirectNowRefusesIsNotRestored)
{
    bool signedIn = true;
    RouterConfig config = twoTabConfig();
    // The lambda holds signedIn by reference, so changing the flag below changes the answer of a
    // router that is already built. The test for "/login" itself keeps the redirect from sending
    // that page to itself.
    config.redirect = [&](const RouteState& s) -> std::optional<QString> {
        if (!signedIn && s.path() != "/login") return QStringLiteral("/login");
        return std::nullopt;
    };
    Router router(config);
    router.goBranch(1);
    signedIn = false;
    // The first tab still has "/a" from the start, but its location goes through the redirect
    // again before it is shown. "/login" is outside the shell, so the user leaves the tabs.
    router.goBranch(0);
    EXPECT_EQ(router.location(), "/login");
}

TEST(RouterNavigation, leavingTheShellDropsItsTabsAndComingBackStartsThemAfresh)
{
    Router router(twoTabConfig());
    router.go("/a/deep");
    router.go("/login");
    EXPECT_EQ(locationsOf(router.rootNavigator()), QStringList({"/login"}));
    // Coming back through the second tab leaves the first one unvisited in the new shell. Had the
    // old stack survived, goBranch(0) would show "/a/deep" instead of "/a".
    router.go("/b");
    router.goBranch(0);
    EXPECT_EQ(router.location(), "/a");
}

TEST(RouterNavigation, pushReplacementAndReplaceTakeThePlaceOfTheTopPage)
{
    Router router(appConfig("/home"));
    auto first = router.push("/notifications");
    auto second = router.pushReplacement("/feedback");
    EXPECT_FALSE(awaitTask(std::move(first)).has_value());
    EXPECT_EQ(router.location(), "/feedback");
    // Taken after pushReplacement(), so that replace() can be checked to keep the key of the page
    // whose place it takes.
    const QString key = router.rootNavigator().top()->key;

    auto third = router.replace("/blocked-users");
    EXPECT_FALSE(awaitTask(std::move(second)).has_value());
    EXPECT_EQ(router.location(), "/blocked-users");
    EXPECT_EQ(router.rootNavigator().top()->key, key);  // the same page, shown without a transition
    EXPECT_FALSE(router.rootNavigator().top()->animateIn);

    // The result goes to the latest task in that place; the two before it have already ended
    // empty.
    router.pop(5);
    EXPECT_EQ(resultAs<int>(awaitTask(std::move(third))), 5);
    EXPECT_EQ(router.location(), "/home");

    // At the first page of a navigator there is nothing to replace: it is a go().
    auto fourth = router.pushReplacement("/walls");
    EXPECT_EQ(router.location(), "/walls");
    // The fallback to go() leaves no pushed page to wait for, so the task ends without any pop.
    EXPECT_FALSE(awaitTask(std::move(fourth)).has_value());
}

TEST(RouterNavigation, pushingAnUnknownLocationPushesTheErrorPage)
{
    Router router(appConfig("/home"));
    // An unknown location does not make the push fail: it adds an error entry that keeps the
    // requested location and pops like any other page.
    auto pushed = router.push("/nowhere");
    EXPECT_EQ(router.location(), "/nowhere");
    EXPECT_TRUE(router.rootNavigator().top()->isError());
    router.pop();
    EXPECT_EQ(router.location(), "/home");
}

TEST(RouterNavigation, observersHearPushesPopsRemovalsAndReplacements)
{
    RecordingObserver rootObserver;
    RecordingObserver tabObserver;
    RouterConfig config = appConfig("/home");
    // The tab observer goes in with the routes and the root observer with the config. Both are
    // declared before the router, because it is given plain pointers to them.
    config.routes = appRoutes({&tabObserver});
    config.observers = {&rootObserver};
    Router router(config);
    auto a = router.push("/notifications");
    router.pop();
    router.go("/walls/w1");
    router.go("/walls");
    auto b = router.push("/feedback");
    auto c = router.pushReplacement("/hold-module");
    router.go("/login");
    // A page that go() uncovers by stepping back is reported as popped ("/walls/w1"), while pages
    // cleared for an unrelated location are reported as removed, from the top down, before the new
    // page is pushed.
    EXPECT_EQ(rootObserver.events, QStringList({"push shell", "push /notifications", "pop /notifications",
                                                "push /walls/w1", "pop /walls/w1", "push /feedback",
                                                "replace /feedback by /hold-module", "remove /hold-module",
                                                "remove shell", "push /login"}));
    EXPECT_EQ(tabObserver.events.first(), "push /home");
    EXPECT_TRUE(tabObserver.events.contains("push /walls"));
}

TEST(RouterNavigation, listenersHearEveryChangeOfThePages)
{
    Router router(appConfig("/home"));
    QStringList seen;
    // The listener is added after the router has started, so "/home" from the start is not in the
    // list. Each of the four steps below reports exactly once, with the new location already in
    // place.
    auto listener = router.addListener([&] { seen << router.location(); });
    router.go("/walls");
    auto pushed = router.push("/walls/w1");
    router.pop();
    router.goBranch(0);
    EXPECT_EQ(seen, QStringList({"/walls", "/walls/w1", "/walls", "/home"}));
}

TEST(RouterNavigation, theRouterHoldsTheRootKeyWhileItLives)
{
    {
        // The inner scope ends the router before the key is read again; the key is global and must
        // not keep pointing at a navigator that is gone.
        Router router(appConfig());
        EXPECT_EQ(rootNavigatorKey.currentState(), &router.rootNavigator());
    }
    EXPECT_EQ(rootNavigatorKey.currentState(), nullptr);
}

TEST(RouterNavigation, dialogsLeaveWithThePageTheyWereOpenedOver)
{
    Router router(appConfig("/walls/w1"));
    ModalRoute route;
    // The default route has no content, which is enough here because no view builds it.
    auto dialog = router.rootNavigator().pushModal(route);
    EXPECT_EQ(locationsOf(router.rootNavigator()), QStringList({"shell", "/walls/w1", "modal"}));
    EXPECT_EQ(router.location(), "/walls/w1");  // dialogs are not pages

    router.go("/walls/w1?tag=x");  // the same page stays, and its dialog with it
    EXPECT_EQ(locationsOf(router.rootNavigator()), QStringList({"shell", "/walls/w1?tag=x", "modal"}));
    router.go("/walls");
    EXPECT_EQ(locationsOf(router.rootNavigator()), QStringList({"shell"}));
    // Removing the page also ends the dialog's task, without a value.
    EXPECT_FALSE(awaitTask(std::move(dialog)).has_value());
}
