/*
 * Checks the reading of everybody's newest sends at three levels: the live query with its limit,
 * the database rules on the shape of that query, and the provider that narrows the result by age,
 * by the sent flag and by the content shield. Records are seeded in userRouteStats with times
 * relative to the fixture's clock, and the tests then wait with runUntil until a listener or the
 * provider shows the expected state.
 */
#include "features/home/data/feed/LatestSends.h"
#include "features/home/domain/feed/AscentLists.h"
#include "core/social/shield/ShieldProviders.h"
#include "platform/providers/ProviderContainer.h"
#include "tests/app/features/home/feed/FeedBackendFixture.h"

namespace vrex::testing {
namespace {

class LatestSendsTest : public FeedBackendTest {
protected:
    // A record of another climber as the backend stores it, sent `minutes` minutes before now.
    void seedSend(const QString& climber, const QString& routeId, int minutesAgo, bool sent = true)
    {
        // The time counts back from the fixture's clock, so a negative minutesAgo lies ahead of
        // it: -1 gives one minute after now.
        ValueMap data{{"uid", climber}, {"routeId", routeId}, {"wallId", QStringLiteral("w1")},
                      {"attempts", std::int64_t{1}}, {"sent", sent},
                      {"sentAt", firestore::Timestamp::fromDateTime(clock.now().addSecs(-60 * minutesAgo))}};
        seed("userRouteStats/" + RouteStat::docId(climber, routeId), data);
    }
};

TEST_F(LatestSendsTest, everybodysNewestSendsAreReadUpToTheClampedLimitLive)
{
    // The index is also the age in minutes, so r0 is the newest and r11 the oldest, shared among
    // the four climbers c0 to c3.
    for (int i = 0; i < 12; ++i) seedSend(QStringLiteral("c%1").arg(i % 4), QStringLiteral("r%1").arg(i), i);
    std::vector<RouteStat> seen;
    const auto subscription = watchLatestSendRecords(db(), 5).listen([&](const std::vector<RouteStat>& r) { seen = r; });
    // Twelve records are stored, so a list of 8 can only come from the limit: r0 to r7 are read
    // and r8 to r11 stay out.
    ASSERT_TRUE(runUntil([&] { return seen.size() == 8; }));  // 5 reads 8
    EXPECT_EQ(seen.front().routeId, QStringLiteral("r0"));
    EXPECT_EQ(seen.back().routeId, QStringLiteral("r7"));

    // Dated a minute ahead, this record sorts before r0 and pushes r7 out, which is why the size
    // stays 8.
    seedSend("c9", "newest", -1);
    ASSERT_TRUE(runUntil([&] { return !seen.empty() && seen.front().routeId == QStringLiteral("newest"); }));
    EXPECT_EQ(seen.size(), 8u);
    // The raw list still starts with the record of c9. Only latestSendsFrom applies the shield,
    // and r0 leads again.
    const ContentShield shield({QStringLiteral("c9")}, {});
    EXPECT_EQ(latestSendsFrom(seen, shield, clock.now(), false).front().routeId, QStringLiteral("r0"));
}

TEST_F(LatestSendsTest, theRulesAllowOnlyAShortNewestFirstListOfEverybody)
{
    seedSend("c1", "r1", 1);
    const auto refused = [&](const firestore::Query& query) {
        try {
            awaitTask(query.get());
            return false;
        } catch (const firestore::FirestoreException& e) {
            // Another Firestore error counts as not refused, so an unavailable database cannot
            // pass for a rule that says no.
            return e.code() == firestore::ErrorCode::PermissionDenied;
        }
    };
    const auto stats = db().collection(QStringLiteral("userRouteStats"));
    EXPECT_FALSE(refused(stats.orderBy(QStringLiteral("sentAt"), true).limit(100)));
    // The remaining queries each break one condition: the limit is one too high, is absent, the
    // order is oldest first, or there is no order.
    EXPECT_TRUE(refused(stats.orderBy(QStringLiteral("sentAt"), true).limit(101)));
    EXPECT_TRUE(refused(stats.orderBy(QStringLiteral("sentAt"), true)));
    EXPECT_TRUE(refused(stats.orderBy(QStringLiteral("sentAt")).limit(10)));
    EXPECT_TRUE(refused(stats.limit(10)));
    // The query below would be allowed by its shape, so signing out is the only ground for
    // refusing it.
    signOut();
    EXPECT_TRUE(refused(stats.orderBy(QStringLiteral("sentAt"), true).limit(10)));
}

TEST_F(LatestSendsTest, theProviderKeepsRecentSendsOfUnblockedClimbersAndFollowsTheShield)
{
    backend->installAsDefault();
    seedSend("c1", "fresh", 60);
    seedSend("blocked", "theirs", 30);
    // Fifteen days old: inside the long window, outside the short one.
    seedSend("c2", "fortnight", 15 * 24 * 60);
    // The youngest record of all, but not sent, so it may appear in neither list.
    seedSend("c3", "tried", 10, false);
    const providers::StateProvider<ContentShield> shieldSource{
        "homeFeedTestShield", [](providers::Ref&) { return ContentShield({QStringLiteral("blocked")}, {}); }};
    std::vector<providers::Override> overrides;
    overrides.push_back(contentShieldProvider.overrideWith([&](providers::Ref& ref) { return ref.watch(shieldSource); }));
    const auto container = providers::ProviderContainer::create(std::move(overrides));
    auto shortList = container->listen(latestSendsProvider(5, false), [](const auto&, const auto&) {});
    auto longList = container->listen(latestSendsProvider(50, true), [](const auto&, const auto&) {});
    const auto idsOf = [&](int limit, bool longWindow) {
        const auto value = container->read(latestSendsProvider(limit, longWindow));
        QStringList ids;
        if (value.hasValue())
            for (const auto& record : *value.valueOrNull()) ids << record.routeId;
        return ids;
    };
    ASSERT_TRUE(runUntil([&] { return idsOf(50, true).size() == 2; }));
    EXPECT_EQ(idsOf(50, true), (QStringList{"fresh", "fortnight"}));
    EXPECT_EQ(idsOf(5, false), QStringList{"fresh"});

    // Nothing is seeded again here. The provider has to follow the shield by itself, and the 30
    // minute old record then comes before the 60 minute old one.
    container->read(shieldSource.notifier())->setState(ContentShield::empty());
    ASSERT_TRUE(runUntil([&] { return idsOf(5, false).size() == 2; }));
    EXPECT_EQ(idsOf(5, false), (QStringList{"theirs", "fresh"}));
    container->dispose();
}

}  // namespace
}  // namespace vrex::testing
