/*
 * Drives the route providers from outside: a test changes the sign-in, a switch or the fake
 * repository, lets pending work settle, then looks at the state a listener last received or at the
 * fake's call counters. The counters show when a provider asked the repository and when it
 * answered from what it had. Tests of a wall's list share a small fixture that keeps the latest
 * state; the others listen or await futures themselves.
 */
#include "tests/app/core/routes/providers/RouteProvidersFixture.h"

#include <stdexcept>

namespace vrex::testing {
namespace {

using providers::AsyncValue;

// Keeps the newest state of one wall's list, so a test can change something, settle and compare
// the ids.
class WallRoutesTest : public RouteProvidersTest {
protected:
    void watchWall(const QString& wallId)
    {
        // The subscription is kept in a member because the list must stay watched for the whole
        // test. Firing immediately also records the state that exists at the moment of listening.
        listening = container->listen(
            wallRoutesProvider(wallId),
            [this](const auto&, const AsyncValue<std::vector<ClimbingRoute>>& next) { latest.emplace(next); },
            {.fireImmediately = true});
        settle();
    }
    QStringList shown() const
    {
        const auto* list = latest ? latest->valueOrNull() : nullptr;
        // A marker stands for no value or a value still loading. Without it, a list kept from
        // before a reload would pass as the fresh answer, and an empty list could not be told from
        // no list.
        if (!list || latest->isLoading()) return {QStringLiteral("<nothing>")};
        QStringList ids;
        for (const ClimbingRoute& r : *list) ids << r.id;
        return ids;
    }

    std::optional<AsyncValue<std::vector<ClimbingRoute>>> latest;
    // Declared after the state its callback writes to, so it is destroyed before that state.
    providers::ProviderSubscription listening;
};

TEST_F(WallRoutesTest, aHiddenRouteShowsOnlyToItsAuthorAndInAdministratorMode)
{
    // Each sign-in is made once up front only to learn the user id that the routes must name. The
    // session then opens signed out.
    const QString author = signInAs(QStringLiteral("201"));
    const QString coAuthor = signInAs(QStringLiteral("202"));
    const QString stranger = signInAs(QStringLiteral("203"));
    signOut();
    openSession();
    // One visible route and two hidden ones with different authors. The co-author on the draft
    // shows that co-authorship does not reveal a hidden route.
    routes->setWallRoutes(QStringLiteral("w1"), {route("open", author), route("draft", author, true, {coAuthor}),
                                                 route("theirs", stranger, true)});
    watchWall(QStringLiteral("w1"));

    const struct {
        const char* viewer;
        QString subject;  // empty: signed out
        bool adminMode;
        QStringList expected;
    } cases[] = {
        {"signed out", QString(), false, {"open"}},
        {"author", QStringLiteral("201"), false, {"open", "draft"}},
        {"co-author", QStringLiteral("202"), false, {"open"}},
        {"stranger", QStringLiteral("203"), false, {"open", "theirs"}},
        {"administrator mode", QStringLiteral("202"), true, {"open", "draft", "theirs"}},
        {"signed out in administrator mode", QString(), true, {"open", "draft", "theirs"}},
    };
    // The cases run in one session over one subscription, and the repository's list stays
    // untouched. Each change of user or mode must therefore filter the list again by itself.
    for (const auto& c : cases) {
        if (c.subject.isEmpty()) signOut();
        else signInAs(c.subject);
        setAdminMode(c.adminMode);
        settle();
        EXPECT_EQ(shown(), c.expected) << c.viewer;
    }
    // A new list of the wall is filtered too.
    setAdminMode(false);
    signInAs(QStringLiteral("202"));
    settle();
    // The viewer is the draft's co-author with administrator mode off, so of the two routes only
    // the visible one may remain.
    routes->setWallRoutes(QStringLiteral("w1"), {route("draft", author, true, {coAuthor}), route("new", stranger)});
    settle();
    EXPECT_EQ(shown(), QStringList{"new"});
}

TEST_F(WallRoutesTest, theShieldLeavesOutBlockedCreatorsAndCoAuthorsAndReportedRoutes)
{
    signInAs(QStringLiteral("210"));
    openSession();
    // Each route but the first gives the shield one reason to drop it: its creator, its second
    // co-author, or its own path.
    routes->setWallRoutes(QStringLiteral("w1"), {route("plain", "friend"), route("byBlocked", "blocked"),
                                                 route("withBlocked", "friend", false, {"other", "blocked"}),
                                                 route("reported", "friend")});
    watchWall(QStringLiteral("w1"));
    EXPECT_EQ(shown(), (QStringList{"plain", "byBlocked", "withBlocked", "reported"}));

    // The first list holds blocked user ids and the second holds paths of reported routes. The
    // shield changes while the list is watched, so no new list from the repository is needed.
    setShield(ContentShield({QStringLiteral("blocked")}, {ContentShield::routePath("w1", "reported")}));
    settle();
    EXPECT_EQ(shown(), QStringList{"plain"});
}

TEST_F(WallRoutesTest, aFailingRouteStreamIsTheProvidersError)
{
    signInAs(QStringLiteral("211"));
    openSession();
    routes->failWall(QStringLiteral("w1"), std::make_exception_ptr(std::runtime_error("permission-denied")));
    watchWall(QStringLiteral("w1"));
    // The checks stop here if there is no error, because the next step takes the exception out of
    // the state.
    ASSERT_TRUE(latest && latest->hasError());
    // The stored exception is thrown again to see its type and text. One of another type would not
    // be caught here and would fail the test.
    try {
        std::rethrow_exception(latest->error());
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "permission-denied");
    }
}

TEST_F(RouteProvidersTest, canCreateRouteIsFalseSignedOutWithoutAReadAndAsksForTheSignedInUser)
{
    openSession();
    signOut();
    settle();
    // Signed out, the answer is a finished false, not an endless load, and the repository is not
    // asked.
    EXPECT_FALSE(awaitTask(container->read(canCreateRouteProvider.future())));
    EXPECT_EQ(routes->canCreateCalls, 0);

    const QString uid = signInAs(QStringLiteral("220"));
    settle();
    routes->setCanCreate(false);
    // Drops the signed-out answer so the next read asks the repository. The count of 1 below also
    // shows that signing in and settling asked nobody.
    container->invalidate(canCreateRouteProvider);
    EXPECT_FALSE(awaitTask(container->read(canCreateRouteProvider.future())));
    EXPECT_EQ(routes->canCreateCalls, 1);
    EXPECT_EQ(routes->lastCanCreateUid, uid);

    // Kept for the session: another read asks nobody until it is invalidated.
    routes->setCanCreate(true);
    // The fake would now say true, so a false here can only be the kept answer. After the
    // invalidation the second call brings the new one.
    EXPECT_FALSE(awaitTask(container->read(canCreateRouteProvider.future())));
    container->invalidate(canCreateRouteProvider);
    EXPECT_TRUE(awaitTask(container->read(canCreateRouteProvider.future())));
    EXPECT_EQ(routes->canCreateCalls, 2);
}

TEST_F(RouteProvidersTest, aRouteByIdIsReadOnceWhileWatchedAndAFailureIsItsError)
{
    signInAs(QStringLiteral("230"));
    openSession();
    routes->setWallRoutes(QStringLiteral("w1"), {route("r1", "someone")});
    {
        // The subscription does nothing with the states it gets; it only keeps the r1 provider
        // alive until the block ends.
        const auto sub = container->listen(routeByIdProvider(QStringLiteral("w1"), QStringLiteral("r1")),
                                           [](const auto&, const auto&) {});
        const std::optional<ClimbingRoute> found =
            awaitTask(container->read(routeByIdProvider(QStringLiteral("w1"), QStringLiteral("r1")).future()));
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->id, QStringLiteral("r1"));
        // An unknown id gives an empty result, not an error. It is a provider of its own, so it
        // costs the second repository call.
        EXPECT_FALSE(awaitTask(container->read(routeByIdProvider(QStringLiteral("w1"), QStringLiteral("gone")).future()))
                         .has_value());
        EXPECT_EQ(routes->getByIdCalls, 2);
        // Still watched, so r1 is answered from the kept result and the count stays at 2.
        awaitTask(container->read(routeByIdProvider(QStringLiteral("w1"), QStringLiteral("r1")).future()));
        EXPECT_EQ(routes->getByIdCalls, 2);
    }
    // The subscription has just gone; settling gives the disposal time to run before the next
    // read.
    settle();
    // Unwatched, it was disposed: the next read asks again, and a failure reaches its state.
    routes->failGetById(std::make_exception_ptr(std::runtime_error("unavailable")));
    EXPECT_THROW(awaitTask(container->read(routeByIdProvider(QStringLiteral("w1"), QStringLiteral("r1")).future())),
                 std::runtime_error);
    // The failed attempt counts as a call as well: two before the disposal and one after it.
    EXPECT_EQ(routes->getByIdCalls, 3);
}

TEST_F(RouteProvidersTest, routeClimbedFollowsTheSendsOfThatRoute)
{
    signInAs(QStringLiteral("240"));
    openSession();
    std::vector<bool> seen;
    const auto sub = container->listen(
        routeClimbedProvider(RouteClimbedKey{QStringLiteral("r1"), QStringLiteral("w1")}),
        [&seen](const auto&, const AsyncValue<bool>& next) {
            // Loading states are skipped, so the record holds only finished answers in the order
            // they came.
            if (const bool* climbed = next.valueOrNull(); climbed && !next.isLoading()) seen.push_back(*climbed);
        },
        {.fireImmediately = true});
    settle();
    // A send of another route on the same wall must add nothing. The record is then false from the
    // start and true from r1's own send.
    routes->setClimbed(QStringLiteral("w1"), QStringLiteral("r2"), true);
    routes->setClimbed(QStringLiteral("w1"), QStringLiteral("r1"), true);
    settle();
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(RouteProvidersTest, theMadeRouteCountStaysLoadingSignedOutAndCountsAtMostAThousandIndoorRoutes)
{
    RouteDocuments many;
    // 1200 documents exceed the 1000 expected below, so the cap becomes visible. Each one has only
    // a path and a wall id.
    for (int i = 0; i < 1200; ++i) {
        const QString id = QStringLiteral("r%1").arg(i);
        many.emplace_back(firestore::DocumentReference(nullptr, QStringLiteral("walls/w1/routes/") + id),
                          std::optional<firestore::ValueMap>(firestore::ValueMap{{"wallId", "w1"}}),
                          firestore::SnapshotMetadata{});
    }
    routes->setMadeRoutes(RouteDocuments(many.begin(), many.begin() + 3));
    openSession();
    std::optional<AsyncValue<int>> latest;
    const auto sub = container->listen(
        myRouteCountProvider, [&latest](const auto&, const AsyncValue<int>& next) { latest.emplace(next); },
        {.fireImmediately = true});
    settle();
    ASSERT_TRUE(latest.has_value());
    // Signed out, the state is loading with no value at all, which differs from a count of 0, and
    // no query is opened.
    EXPECT_TRUE(latest->isLoading());
    EXPECT_EQ(latest->valueOrNull(), nullptr);
    EXPECT_TRUE(routes->madeCalls.empty());

    const QString uid = signInAs(QStringLiteral("250"));
    settle();
    ASSERT_EQ(routes->madeCalls.size(), 1U);
    // The query names the signed-in user and carries the limit, so the cap is also part of what is
    // asked.
    EXPECT_EQ(routes->madeCalls.front(), (FakeRouteRepository::MadeCall{uid, myRouteCountLimit, false}));
    ASSERT_NE(latest->valueOrNull(), nullptr);
    EXPECT_EQ(*latest->valueOrNull(), 3);

    // From here the fake sends new lists through the query that is already open. 1200 documents
    // count as 1000, and an empty list gives a finished 0.
    routes->setMadeRoutes(many);
    settle();
    EXPECT_EQ(*latest->valueOrNull(), 1000);
    routes->setMadeRoutes({});
    settle();
    EXPECT_EQ(*latest->valueOrNull(), 0);

    // Signed out again: loading (the last count kept as the previous value), no new query.
    signOut();
    settle();
    EXPECT_TRUE(latest->isLoading());
    // Still the one query from the sign-in: neither the new lists nor the sign-out opened another.
    EXPECT_EQ(routes->madeCalls.size(), 1U);
}

TEST_F(RouteProvidersTest, withoutTheSessionsRepositoryTheProvidersFailLoudly)
{
    // This container has the account overrides but no route repository. It is a local one, so the
    // test disposes it itself.
    auto bare = providers::ProviderContainer::create(accountSessionOverrides());
    EXPECT_THROW(bare->read(routeRepositoryProvider), providers::UnimplementedError);
    bare->dispose();
}

}  // namespace
}  // namespace vrex::testing
