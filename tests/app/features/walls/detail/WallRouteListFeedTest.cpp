// The route list's own reads on the embedded backend with the app's rules: a live list of 2,000
// routes paged by 20, the query kept while its limit stays, the shown order as published, an
// outdoor area's problems grouped by sector, the statistics read once per entry into the popularity
// orders, and a failing query that keeps what was shown.
#include "core/routes/RouteOrder.h"
#include "features/walls/data/detail/WallRouteListFeed.h"
#include "features/walls/domain/detail/RouteListChoices.h"
#include "features/walls/domain/detail/WallRouteListRules.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/app/features/walls/detail/RouteListFixture.h"
#include "tests/support/ForwardingEngine.h"

#include <QHash>

namespace vrex::testing {

namespace {

using namespace WallRouteListRules;

// A database client that passes everything to the real engine and counts the live queries made
// and the one-time queries read, by collection path.
class QueryCountingEngine final : public ForwardingEngine {
public:
    using ForwardingEngine::ForwardingEngine;

    // Read these with value(), which gives 0 for a path not asked for and inserts nothing. The
    // indexing operator would add an entry and upset the checks that the hashes are empty.
    QHash<QString, int> listens;
    QHash<QString, int> reads;

    // The path is counted before the query is moved into the inner call. As this function is not
    // itself a coroutine, the count goes up when it is called and not when the task is awaited.
    QCoro::Task<firestore::QuerySnapshot> getQuery(firestore::QueryDefinition query, firestore::Source source) override
    {
        ++reads[query.collectionPath];
        return inner()->getQuery(std::move(query), source);
    }
    // Counts the making of a live query, so answers that arrive later on the same stream do not
    // raise the number.
    Stream<firestore::QuerySnapshot> listenQuery(firestore::QueryDefinition query, bool includeMetadataChanges) override
    {
        ++listens[query.collectionPath];
        return inner()->listenQuery(std::move(query), includeMetadataChanges);
    }
};

class WallRouteListFeedTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        // The base set-up has to run first because it provides the backend. Sharing ownership of
        // the real engine keeps it alive for as long as the counting one wraps it.
        counting = std::make_shared<QueryCountingEngine>(backend->firestoreEngine().shared_from_this());
    }
    void TearDown() override
    {
        // Several rounds, since handling one queued event can queue another.
        for (int i = 0; i < 5; ++i) drainEvents();
    }

    // The feeds under test get this database while the seeding goes straight to the backend, so
    // the counts belong to the feed alone.
    firestore::Firestore countedDb() const { return firestore::Firestore(counting); }

    // Route documents as the backend stores them, newest at index 0 (a minute apart); every 50th
    // hidden by another climber, every 7th in sector s<i % 3> of an area.
    void seedRoutes(const QString& collection, int count, bool withSectors = false)
    {
        std::vector<firestore::Write> writes;  // in commits of at most 400, as the backend takes them
        for (int i = 0; i < count; ++i) {
            // The first route is one minute old and each next one a minute older, so a document
            // stamped with the present time sorts before them all.
            ValueMap data{{"name", QStringLiteral("Route %1").arg(i)},
                          {"grade", i % 5 == 0 ? QStringLiteral("7A") : QStringLiteral("6B")},
                          {"creatorId", i % 50 == 0 ? QStringLiteral("somebodyElse") : QStringLiteral("setter")},
                          {"creatorName", QStringLiteral("Setter")},
                          {"createdAt", firestore::Timestamp::fromDateTime(clock.now().addSecs(-60 * (i + 1)))},
                          {"hidden", i % 50 == 0},
                          {"tags", firestore::Value::list({firestore::Value(i % 2 ? "Crimp" : "Sloper")})},
                          {"order", static_cast<std::int64_t>(i % 4)}};
            // Indexes divisible by 7 get no sector at all; the others get s0, s1 or s2 by their
            // remainder, so r0008 lands in s2.
            if (withSectors && i % 7 != 0) data.insert(QStringLiteral("sectorId"), QStringLiteral("s%1").arg(i % 3));
            // The index is padded to four digits, which makes ids sort as text in the same order
            // as their numbers: r0002 comes before r0010.
            writes.push_back(firestore::Write::set(collection + QStringLiteral("/r%1").arg(i, 4, 10, QLatin1Char('0')), data));
            // Commits when 400 writes are waiting or the last route is reached. With 2,000 routes
            // that makes five full commits, and the last route falls on the fifth, so no empty
            // commit follows.
            if (writes.size() == 400 || i == count - 1) {
                const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
                // Committing as the server passes over the rules for users, so routes can be
                // seeded before anyone has signed in.
                backend->firestoreEngine().backend()->commit(writes, firestore::embedded::Auth::server());
                writes.clear();
            }
        }
    }

    void seedStat(const QString& collection, const QString& uid, const QString& routeId, const QString& wallId,
                  std::int64_t attempts, bool sent)
    {
        // The id joins user and route, so two users' records for one route are separate documents
        // that the totals have to add up.
        seed(collection + QLatin1Char('/') + uid + QLatin1Char('_') + routeId,
             ValueMap{{"uid", uid}, {"routeId", routeId}, {"wallId", wallId}, {"attempts", attempts}, {"sent", sent}});
    }

    bool settleUntil(const std::function<bool()>& condition) { return runUntil(condition, 20000); }

    std::shared_ptr<QueryCountingEngine> counting;
};

const QString kFeedWall = QStringLiteral("gymAbcdef01");
const QString kFeedRoutes = QStringLiteral("walls/gymAbcdef01/routes");

}  // namespace

TEST_F(WallRouteListFeedTest, ALiveListOfTwoThousandRoutesPagesByTwentyAndPublishesTheShownOrder)
{
    const QString uid = signInAs("1001");
    seedRoutes(kFeedRoutes, 2000);

    RouteListChoices choices(RouteListPlace{false, false}, std::nullopt);
    WallRouteListFeed feed(countedDb(), kFeedWall);
    int changes = 0;
    feed.setOnChanged([&] { ++changes; });
    feed.setLimit(firestoreLimit(choices, false));
    // The state is loading as soon as the limit is set, before any event has run, so a screen
    // built right away has something definite to show.
    EXPECT_EQ(feed.load().kind(), RouteListLoad::Kind::loading);
    ASSERT_TRUE(settleUntil([&] { return feed.load().kind() == RouteListLoad::Kind::routes; }));
    // The callback has to have fired by the time the routes are there, since it is how a listener
    // learns to look at load() again.
    EXPECT_GT(changes, 0);
    EXPECT_EQ(feed.load().documentCount(), 20);
    EXPECT_EQ(feed.load().routes().front().id, QStringLiteral("r0000"));

    // The same limit on the next build keeps the query.
    feed.setLimit(firestoreLimit(choices, false));
    // Setting an equal limit must not start a new live query, or a page that sets it whenever it
    // rebuilds would reload its list each time.
    EXPECT_EQ(counting->listens.value(kFeedRoutes), 1);

    // Whether more can be loaded is judged from the documents received, not from the rows shown:
    // 20 came for a limit of 20, so there may be more. Hidden routes would make the row count fall
    // short of the limit.
    const int documents = feed.load().documentCount();
    ASSERT_TRUE(canLoadMore(choices, false, documents));
    ASSERT_TRUE(choices.loadMore(canLoadMore(choices, false, documents), 7));
    feed.setLimit(firestoreLimit(choices, false));
    // The limit grows from 20 to 40, which needs a second live query. The first answer stays in
    // place meanwhile, so the list does not flash empty.
    EXPECT_EQ(counting->listens.value(kFeedRoutes), 2);
    EXPECT_EQ(feed.load().documentCount(), 20) << "the rows shown stay until the new answer";
    ASSERT_TRUE(settleUntil([&] { return feed.load().documentCount() == 40; }));
    // The row passed to loadMore is kept with the choices, so it is still known when the longer
    // list arrives.
    EXPECT_EQ(choices.revealFromRow(), 7);
    EXPECT_TRUE(canLoadMore(choices, false, feed.load().documentCount()));

    // The shown list: the viewer does not see another climber's hidden route (r0000).
    const std::vector<ClimbingRoute> base = baseList(feed.load().routes(), kFeedWall, std::nullopt, false, uid, ContentShield());
    // Among indexes 0 to 39 just index 0 is divisible by 50 and so hidden, which leaves 40 - 1 =
    // 39.
    EXPECT_EQ(base.size(), 39u);
    const std::vector<ClimbingRoute> shown = shownList(base, {&choices, false, {}, nullptr, nullptr, nullptr, nullptr});
    const RouteOrder order = routeOrderOf(kFeedWall, shown);
    // The published order has to equal the shown rows id for id, so that whoever steps through it
    // meets the routes in the order of the list.
    EXPECT_EQ(order.routeIds, idsOf(shown));
    EXPECT_EQ(order.routeIds.front(), QStringLiteral("r0001"));
    EXPECT_EQ(order.routeIds.back(), QStringLiteral("r0039"));

    // Live: a new route shows at the top at once.
    seed(kFeedRoutes + QStringLiteral("/fresh"),
         ValueMap{{"name", "Fresh"}, {"grade", "6A"}, {"creatorId", "setter"}, {"creatorName", "Setter"},
                  {"createdAt", now()}, {"hidden", false}});
    ASSERT_TRUE(settleUntil([&] { return feed.load().routes().front().id == QStringLiteral("fresh"); }));
    // The count stays at the limit of 40: the new route enters at the top and the oldest one drops
    // out at the end.
    EXPECT_EQ(feed.load().documentCount(), 40);
    // The new route arrived through the live query already open, so the number of queries is
    // unchanged.
    EXPECT_EQ(counting->listens.value(kFeedRoutes), 2);
}

TEST_F(WallRouteListFeedTest, AnOutdoorAreaAsksForItsProblemsAtOnceAndPublishesEvenFoldedGroups)
{
    const QString uid = signInAs("1002");
    const QString area = QStringLiteral("sk-vratna");
    seedRoutes(QStringLiteral("outdoorAreas/sk-vratna/problems"), 120, true);
    // The 120 problems split into 34 for each of s0, s1 and s2 and 18 without a sector. As s2 is
    // not in this list, its problems have to join those without one instead of vanishing.
    const std::vector<WallSector> sectors{listSector("s0", "Tiesňavy"), listSector("s1", "Boboty")};  // s2 was removed

    RouteListChoices choices(RouteListPlace{true, false}, std::nullopt);
    // An outdoor area asks for its problems in one go, because grouping by sector needs them all:
    // a group made from a first page would show too low a count.
    EXPECT_EQ(firestoreLimit(choices, false), 3000);
    WallRouteListFeed feed(countedDb(), area);
    feed.setLimit(firestoreLimit(choices, false));
    ASSERT_TRUE(settleUntil([&] { return feed.load().kind() == RouteListLoad::Kind::routes; }));
    EXPECT_EQ(feed.load().documentCount(), 120);
    // 120 documents came for a limit of 3000, so there is nothing left to page.
    EXPECT_FALSE(canLoadMore(choices, false, 120));
    EXPECT_TRUE(showControls(120, firestoreLimit(choices, false)));

    const std::vector<ClimbingRoute> base = baseList(feed.load().routes(), area, std::nullopt, false, uid, ContentShield());
    const std::vector<ClimbingRoute> shown = shownList(base, {&choices, false, {}, nullptr, nullptr, nullptr, &sectors});
    const std::vector<RouteSectorGroup> groups = sectorGroups(shown, sectors, choices.expandedSectors(), false);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].key, QStringLiteral("s0"));
    EXPECT_EQ(groups[1].key, QStringLiteral("s1"));
    EXPECT_EQ(groups[2].key, QString()) << "no sector and the removed one";
    EXPECT_FALSE(groups[0].expanded || groups[1].expanded || groups[2].expanded);
    // The counts have to add up to the shown list, which proves that no problem is lost or put in
    // two groups.
    EXPECT_EQ(groups[0].count + groups[1].count + groups[2].count, static_cast<int>(shown.size()));
    // Every shown problem is in the order, folded groups too, in display order.
    EXPECT_EQ(routeOrderOf(area, shown).routeIds, idsOf(shown));
    // Folding is a matter of the groups alone. The shown list, and with it the published order,
    // keeps the problems of folded sectors.
    EXPECT_EQ(shown.size(), base.size());
}

TEST_F(WallRouteListFeedTest, TheStatisticsAreReadOncePerEntryIntoThePopularityOrders)
{
    signInAs("1003");
    seedRoutes(kFeedRoutes, 30);
    const QString stats = QStringLiteral("userRouteStats");
    // r0001: 2 sends of 6 attempts (14); r0002: 12 attempts, no send (12); another wall's record.
    seedStat(stats, "u1", "r0001", kFeedWall, 1, true);
    seedStat(stats, "u2", "r0001", kFeedWall, 5, true);
    seedStat(stats, "u3", "r0002", kFeedWall, 12, false);
    // This record has more attempts than the others, so it would stand out in the totals if the
    // read were not limited to this wall.
    seedStat(stats, "u4", "r0003", QStringLiteral("otherWall01"), 40, true);

    RouteListChoices choices(RouteListPlace{false, false}, std::nullopt);
    WallRouteListFeed feed(countedDb(), kFeedWall);
    // The choices start in an order that needs no statistics, so passing that on must not cause a
    // read.
    feed.setPopularityWanted(choices.needsPopularityStats());
    EXPECT_EQ(counting->reads.value(stats), 0) << "nothing is read outside the popularity orders";

    choices.setSortMode(RouteListSort::mostPopular);
    feed.setLimit(firestoreLimit(choices, false));
    feed.setPopularityWanted(choices.needsPopularityStats());
    // The routes and the statistics come from separate requests and may arrive in either order, so
    // the wait covers both.
    ASSERT_TRUE(settleUntil([&] { return feed.load().hasAnswer() && !feed.totals().attempts.isEmpty(); }));
    EXPECT_EQ(feed.load().documentCount(), 30);
    EXPECT_EQ(counting->reads.value(stats), 1);
    EXPECT_EQ(feed.totals().sends.value("r0001"), 2);
    EXPECT_EQ(feed.totals().attempts.value("r0001"), 6);
    EXPECT_EQ(feed.totals().attempts.value("r0002"), 12);
    // A route without records for this wall is absent from the totals rather than listed with
    // zero.
    EXPECT_FALSE(feed.totals().attempts.contains("r0003"));
    const std::vector<ClimbingRoute> popular =
        applySortMode(feed.load().routes(), RouteListSort::mostPopular, {}, feed.totals());
    // By attempts alone r0002 would lead with 12 against 6. The two sends are what lift r0001
    // above it.
    EXPECT_EQ(idsOf(popular).mid(0, 2), (QStringList{"r0001", "r0002"}));

    // To the other popularity order: kept.
    choices.setSortMode(RouteListSort::mostAttempted);
    feed.setLimit(firestoreLimit(choices, false));
    feed.setPopularityWanted(choices.needsPopularityStats());
    // Draining gives a needless read the chance to show up before the count is compared.
    drainEvents();
    EXPECT_EQ(counting->reads.value(stats), 1);
    EXPECT_EQ(feed.totals().attempts.value("r0002"), 12);

    // Away and back: read again, with what changed meanwhile.
    choices.setSortMode(RouteListSort::newest);
    feed.setLimit(firestoreLimit(choices, false));
    feed.setPopularityWanted(choices.needsPopularityStats());
    // Leaving the popularity orders empties the totals at once, without waiting for events.
    EXPECT_TRUE(feed.totals().attempts.isEmpty());
    // Written while the totals are away. The send it adds to r0002 appears below if the statistics
    // were really read again and not taken from the earlier answer.
    seedStat(stats, "u5", "r0002", kFeedWall, 3, true);
    choices.setSortMode(RouteListSort::mostPopular);
    feed.setLimit(firestoreLimit(choices, false));
    feed.setPopularityWanted(choices.needsPopularityStats());
    ASSERT_TRUE(settleUntil([&] { return feed.totals().sends.value("r0002") == 1; }));
    EXPECT_EQ(counting->reads.value(stats), 2);
    // 500 for both popularity orders, 20 for newest, 500 again.
    EXPECT_EQ(counting->listens.value(kFeedRoutes), 3);
}

TEST_F(WallRouteListFeedTest, AFailingQueryKeepsTheListShownAndWithNothingShownOffersARetry)
{
    // The routes do exist, so the failure below comes from the refused read and not from an empty
    // collection.
    seedRoutes(kFeedRoutes, 25);
    // Signed out, the rules refuse the routes.
    WallRouteListFeed feed(countedDb(), kFeedWall);
    feed.setLimit(20);
    ASSERT_TRUE(settleUntil([&] { return feed.load().kind() == RouteListLoad::Kind::failed; }));
    EXPECT_TRUE(feed.load().error());
    EXPECT_TRUE(feed.load().routes().empty());

    signInAs("1004");
    // The retry asks again with the limit already set, so the caller need not pass it a second
    // time. It comes after signing in, as the same session would be refused again.
    feed.retry();
    EXPECT_EQ(feed.load().kind(), RouteListLoad::Kind::loading);
    ASSERT_TRUE(settleUntil([&] { return feed.load().kind() == RouteListLoad::Kind::routes; }));
    EXPECT_EQ(feed.load().documentCount(), 20);
    // A good answer clears the earlier error, otherwise the list would go on showing a note about
    // a failure that is over.
    EXPECT_FALSE(feed.load().error());

    // The session ends while paging: the next page is refused, the first stays with a note.
    signOut();
    feed.setLimit(40);
    // The wait is on the error because the kind does not change here: rows already shown stay, and
    // the error comes beside them.
    ASSERT_TRUE(settleUntil([&] { return feed.load().error() != nullptr; }));
    EXPECT_EQ(feed.load().kind(), RouteListLoad::Kind::routes);
    EXPECT_EQ(feed.load().documentCount(), 20);
}

TEST_F(WallRouteListFeedTest, AWallIdThatNamesNoDocumentFailsTheListOnly)
{
    signInAs("1005");
    seedRoutes(kFeedRoutes, 3);
    // The first id would still form a well-formed collection path once the rest is added, a deeper
    // one than meant, so the id has to be judged by itself. Firestore does not accept two dots as
    // a document id.
    for (const QString& wallId : {QStringLiteral("gymAbcdef01/routes/r0001"), QStringLiteral(".."), QString()}) {
        SCOPED_TRACE(wallId.toStdString());
        WallRouteListFeed feed(countedDb(), wallId);
        feed.setLimit(20);
        feed.setPopularityWanted(true);
        // The failure is there straight after the setters, before any event runs, so it does not
        // come from the backend.
        EXPECT_EQ(feed.load().kind(), RouteListLoad::Kind::failed);
        drainEvents();
        EXPECT_TRUE(feed.totals().attempts.isEmpty());
    }
    // Empty hashes say more than a zero for one path: the feed asked for nothing under any path,
    // neither routes nor statistics.
    EXPECT_EQ(counting->listens.size(), 0);
    EXPECT_EQ(counting->reads.size(), 0);
}

}  // namespace vrex::testing
