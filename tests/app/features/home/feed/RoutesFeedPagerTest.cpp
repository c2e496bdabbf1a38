/*
 * Checks how the routes feed is loaded in pages of ten, newest first, and which of the loaded
 * routes are then shown. The pager reads through a gated database that holds each server request
 * back until the test calls answer() or fail(), so the state in between can be examined. The usual
 * order is requestMore(), settleWork() so the request reaches the gate, an answer, and runUntil
 * until loading ends. Retry pauses run on the fixture's clock, which the tests move by hand. The
 * last test passes the pager's documents on to the visibility filter.
 */
#include "features/home/data/feed/RoutesFeedPager.h"
#include "features/home/domain/feed/FeedVisibility.h"
#include "tests/app/features/home/feed/FeedBackendFixture.h"

#include <stdexcept>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

class RoutesFeedPagerTest : public FeedBackendTest {
protected:
    // n routes, r0 the oldest, spread over three walls.
    void seedRoutes(int n)
    {
        for (int i = 0; i < n; ++i) seedRoute(QStringLiteral("w%1").arg(i % 3), QStringLiteral("r%1").arg(i), i);
    }
    static QStringList idsOf(const std::vector<firestore::DocumentSnapshot>& docs)
    {
        QStringList ids;
        for (const auto& d : docs) ids << d.id();
        return ids;
    }
    // Counts down from r`from`: newest(22, 10) gives r22 to r13, and newest(22, 23) reaches r0.
    static QStringList newest(int from, int count)
    {
        QStringList ids;
        for (int i = from; i > from - count; --i) ids << QStringLiteral("r%1").arg(i);
        return ids;
    }
};

TEST_F(RoutesFeedPagerTest, theCachedFirstPageShowsAtOnceAndGivesWayToTheServersPages)
{
    // With the route added later there are 24 in all, which makes pages of 10, 10 and 4.
    seedRoutes(23);
    RoutesFeedPager pager(gatedDb(), uid);
    int changes = 0;
    const auto listening = pager.addListener([&] { ++changes; });

    pager.requestMore();
    ASSERT_TRUE(runUntil([&] { return pager.state().loaded; }));
    EXPECT_EQ(idsOf(pager.state().docs), newest(22, 10));  // from the cache, while the server has not answered
    EXPECT_TRUE(pager.state().loading);
    EXPECT_EQ(gated->waiting(), 1);

    // The server knows a newer route by now: its page replaces the cached one.
    seedRoute("w1", "fresh", 100);
    // The new route takes one of the ten places, so r13 from the cached page moves to the second
    // page and newest(22, 9) ends at r14.
    gated->answer();
    ASSERT_TRUE(runUntil([&] { return !pager.state().loading; }));
    EXPECT_EQ(idsOf(pager.state().docs), QStringList{"fresh"} + newest(22, 9));
    EXPECT_TRUE(pager.state().hasMore);

    // Later pages come from the server only, appended after the last route shown.
    for (const int expected : {20, 24}) {
        pager.requestMore();
        // The request has to be waiting at the gate before it can be answered.
        settleWork();
        gated->answer();
        ASSERT_TRUE(runUntil([&] { return !pager.state().loading; }));
        EXPECT_EQ(pager.state().docs.size(), std::min<std::size_t>(expected, 24));
    }
    EXPECT_EQ(idsOf(pager.state().docs), QStringList{"fresh"} + newest(22, 23));
    EXPECT_FALSE(pager.state().hasMore);  // a page of 4
    // One cache read serves the first page only, while each of the three pages costs one server
    // read.
    EXPECT_EQ(gated->cacheReads, 1);
    EXPECT_EQ(gated->serverReads, 3);
    EXPECT_EQ(gated->mostInFlight, 1);
    EXPECT_GT(changes, 0);

    // Nothing more to ask.
    pager.requestMore();
    // A short page has set hasMore to false, so this request must end without a read and the count
    // stays at 3.
    settleWork();
    EXPECT_EQ(gated->serverReads, 3);
}

TEST_F(RoutesFeedPagerTest, onePageRequestRunsAtATimeAndAFullLastPageAsksOnceMore)
{
    seedRoutes(10);
    gated->failCache = true;  // a failed cache read is passed over
    RoutesFeedPager pager(gatedDb(), uid);
    // Five calls arrive while the first request is held at the gate. They must share that one
    // read, otherwise the same page would be appended more than once.
    auto first = pager.loadMore();
    for (int i = 0; i < 3; ++i) pager.requestMore();
    auto again = pager.loadMore();
    settleWork();
    EXPECT_EQ(gated->serverReads, 1);
    // Neither the failed cache read nor the waiting server has delivered anything, so the feed
    // does not yet count as loaded.
    EXPECT_FALSE(pager.state().loaded);
    gated->answer();
    ASSERT_TRUE(runUntil([&] { return !pager.state().loading; }));
    EXPECT_EQ(pager.state().docs.size(), 10u);
    EXPECT_TRUE(pager.state().hasMore);  // exactly 10: one more page is asked for

    // The second page comes back empty: the ten routes stay, and only now is the end known.
    pager.requestMore();
    settleWork();
    gated->answer();
    ASSERT_TRUE(runUntil([&] { return !pager.state().loading; }));
    EXPECT_EQ(pager.state().docs.size(), 10u);
    EXPECT_FALSE(pager.state().hasMore);
    EXPECT_EQ(gated->serverReads, 2);
    EXPECT_EQ(gated->mostInFlight, 1);
}

TEST_F(RoutesFeedPagerTest, aFailedPageKeepsWhatIsShownAndIsRetriedAtAPaceOnTheClock)
{
    // Fifteen routes give one full page and a last page of 5, the one that fails twice below
    // before it arrives.
    seedRoutes(15);
    RoutesFeedPager pager(gatedDb(), uid);
    pager.requestMore();
    settleWork();
    gated->answer();
    ASSERT_TRUE(runUntil([&] { return !pager.state().loading; }));
    ASSERT_EQ(pager.state().docs.size(), 10u);

    pager.requestMore();
    settleWork();
    gated->answer(false);
    ASSERT_TRUE(runUntil([&] { return !pager.state().loading; }));
    ASSERT_TRUE(pager.state().failure.has_value());
    EXPECT_EQ(pager.state().failure->note, RoutesFeedPager::Failure::Note::WithReason);
    EXPECT_EQ(pager.state().docs.size(), 10u);
    // The failure must leave hasMore true, or the missing page would never be asked for again.
    EXPECT_TRUE(pager.state().hasMore);

    // The end row asks on every build: no read until the pause is over, then exactly one.
    for (int i = 0; i < 5; ++i) pager.requestMore();
    settleWork();
    EXPECT_EQ(gated->serverReads, 2);
    EXPECT_TRUE(pager.retryWaiting());
    // One millisecond short of the first pause, 2 s, nothing may be read. The next millisecond
    // starts the read without a further requestMore(), because the earlier calls left a retry
    // waiting.
    clock.advance(RoutesFeedPager::retryPause(1) - 1ms);
    settleWork();
    EXPECT_EQ(gated->serverReads, 2);
    clock.advance(1ms);
    settleWork();
    EXPECT_EQ(gated->serverReads, 3);

    // A second failure doubles the pause.
    gated->answer(false);
    ASSERT_TRUE(runUntil([&] { return !pager.state().loading; }));
    EXPECT_EQ(pager.state().failure->serial, 2);
    pager.requestMore();
    // The pause after two failures is 4 s. The first 2 s pass without a read, and the other 2 s,
    // the difference of the two pauses, bring it.
    clock.advance(RoutesFeedPager::retryPause(1));
    settleWork();
    EXPECT_EQ(gated->serverReads, 3);
    clock.advance(RoutesFeedPager::retryPause(2) - RoutesFeedPager::retryPause(1));
    settleWork();
    EXPECT_EQ(gated->serverReads, 4);
    gated->answer();
    ASSERT_TRUE(runUntil([&] { return !pager.state().loading; }));
    EXPECT_EQ(pager.state().docs.size(), 15u);
    // A page that arrives clears the failure, and its 5 routes, fewer than ten, end the list.
    EXPECT_FALSE(pager.state().failure.has_value());
    EXPECT_FALSE(pager.state().hasMore);
}

TEST_F(RoutesFeedPagerTest, aFailureTellsTheDatabasesReasonAPlainNoteOrNothingWhenRefused)
{
    using Note = RoutesFeedPager::Failure::Note;
    seedRoutes(2);
    // A database error gives a note with its reason, a refusal by the rules gives none, and an
    // exception of another type gives the plain note.
    const std::pair<std::exception_ptr, Note> cases[] = {
        {std::make_exception_ptr(firestore::FirestoreException(firestore::ErrorCode::Unavailable, "down")), Note::WithReason},
        {std::make_exception_ptr(firestore::FirestoreException(firestore::ErrorCode::PermissionDenied, "no")), Note::None},
        {std::make_exception_ptr(std::runtime_error("socket")), Note::Plain},
    };
    for (const auto& [error, note] : cases) {
        // Without a cached page the document list stays empty, so the checks below see the effect
        // of the server's failure alone.
        gated->failCache = true;
        RoutesFeedPager pager(gatedDb(), uid);
        pager.requestMore();
        settleWork();
        gated->fail(error);
        ASSERT_TRUE(runUntil([&] { return !pager.state().loading; }));
        ASSERT_TRUE(pager.state().failure.has_value());
        EXPECT_EQ(pager.state().failure->note, note);
        // Two exception pointers are equal only if they point to the same exception object, so the
        // pager has to keep the one it received and not a copy.
        EXPECT_EQ(pager.state().failure->error, error);
        EXPECT_TRUE(pager.state().loaded);
        EXPECT_TRUE(pager.state().docs.empty());
        EXPECT_TRUE(pager.state().hasMore);
    }
}

TEST_F(RoutesFeedPagerTest, pausesGrowToAMinute)
{
    // The pause doubles from 2 s. The sixth failure would give 64 s and is held at 60 s, and a
    // count as high as 40 must still give 60 s.
    const std::pair<int, std::chrono::milliseconds> cases[] = {{0, 0ms}, {1, 2s}, {2, 4s}, {3, 8s}, {6, 60s}, {40, 60s}};
    for (const auto& [failures, pause] : cases) EXPECT_EQ(RoutesFeedPager::retryPause(failures), pause) << failures;
}

TEST_F(RoutesFeedPagerTest, nothingLoadsSignedOutAndAnAnswerAfterThePagerWentIsDropped)
{
    seedRoutes(3);
    {
        // An empty user id means signed out: neither the cache nor the server may be read.
        RoutesFeedPager signedOut(gatedDb(), QString());
        signedOut.requestMore();
        settleWork();
        EXPECT_EQ(gated->serverReads + gated->cacheReads, 0);
    }
    auto pager = std::make_unique<RoutesFeedPager>(gatedDb(), uid);
    pager->requestMore();
    settleWork();
    // The pager is destroyed while its request waits at the gate, so the late answer must not
    // touch it. The request itself still has to finish, which the count of 0 in flight shows.
    pager.reset();
    gated->answer();
    settleWork();
    EXPECT_EQ(gated->inFlight, 0);
}

TEST_F(RoutesFeedPagerTest, hiddenRoutesAndBlockedAuthorsAreLeftOut)
{
    // The number is the rank by age, highest first, so the expected lists below keep the order of
    // seeding.
    seedRoute("w1", "plain", 9);
    seedRoute("w1", "hiddenByOther", 8, {{"hidden", true}});
    seedRoute("w1", "hiddenMine", 7, {{"hidden", true}, {"creatorId", uid}});
    // Being blocked counts for the creator only: this route goes, while the next one, with the
    // same person as co-author, stays.
    seedRoute("w2", "blockedAuthor", 6, {{"creatorId", QStringLiteral("blocked")}});
    seedRoute("w2", "blockedCoAuthorStays", 5, {{"coAuthorIds", firestore::ValueList{QStringLiteral("blocked")}}});
    seedRoute("w3", "reported", 4);
    seedRoute("w3", "noWallField", 3);
    seedRoute("w3", "emptyWall", 2, {{"wallId", QString()}});
    seedRoute("w3", "ownWall", 1, {{"wallId", QStringLiteral("elsewhere")}});
    RoutesFeedPager pager(gatedDb(), uid);
    pager.requestMore();
    settleWork();
    gated->answer();
    ASSERT_TRUE(runUntil([&] { return !pager.state().loading; }));
    // The pager does no filtering. All nine routes arrive, and visibleFeedRoutes decides what is
    // left out.
    ASSERT_EQ(pager.state().docs.size(), 9u);

    const ContentShield shield({QStringLiteral("blocked")}, {ContentShield::routePath("w3", "reported")});
    const auto visible = visibleFeedRoutes(pager.state().docs, shield, false, uid);
    EXPECT_EQ(idsOf(visible), (QStringList{"plain", "hiddenMine", "blockedCoAuthorStays", "noWallField", "emptyWall",
                                           "ownWall"}));
    // With the flag set, the hidden route of another climber appears too, but the blocked author
    // and the reported route stay out.
    EXPECT_EQ(idsOf(visibleFeedRoutes(pager.state().docs, shield, true, uid)),
              (QStringList{"plain", "hiddenByOther", "hiddenMine", "blockedCoAuthorStays", "noWallField", "emptyWall",
                           "ownWall"}));
    // The wall of a card: the field, or the path's when the field is missing; none when it is empty.
    QStringList walls;
    for (const auto& route : visible) walls << feedRouteWallId(route);
    EXPECT_EQ(walls, (QStringList{"w1", "w1", "w2", "w3", "", "elsewhere"}));
}

}  // namespace
}  // namespace vrex::testing
