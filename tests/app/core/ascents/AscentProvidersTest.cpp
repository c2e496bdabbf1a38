// The session's ascent providers on the embedded backend: nothing of the user's while signed out
// (a wall's sends still), the outdoor records behind the outdoor gate, lists rebuilt when the gate
// changes, and one route's record of either space from the indoor repository.
#include "tests/app/core/ascents/AscentsFixture.h"

#include "core/account/AccountProviders.h"
#include "core/ascents/AscentProviders.h"
#include "core/walls/OutdoorAccess.h"
#include "platform/providers/ProviderContainer.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using providers::AsyncValue;

// Runs the real providers in a container over the embedded backend, with the outdoor gate replaced
// by a switch the test owns. A test seeds records, listens, settles the event loop and then reads,
// so a gate change or sign-out can be made while lists are being watched.
class AscentProvidersTest : public AscentsTest {
protected:
    void SetUp() override
    {
        // The base sets up the backend that the next line installs, so it has to run first; the
        // container comes last, so that providers built in it find that backend as the default.
        AscentsTest::SetUp();
        backend->installAsDefault();
        std::vector<providers::Override> overrides;
        overrides.push_back(signedInUserOverride());
        // Watching the gate, not just reading it, makes a later change pass on to whatever depends
        // on outdoorAllowedProvider. The lambda captures the fixture, so the container must not
        // outlive it.
        overrides.push_back(outdoorAllowedProvider.overrideWith([this](providers::Ref& ref) { return ref.watch(outdoorGate); }));
        container = providers::ProviderContainer::create(std::move(overrides));
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the container and its providers go while the backend they listen
        // to still stands.
        container->dispose();
        container.reset();
        AscentsTest::TearDown();
    }

    // Settles after the change, so the caller can read the rebuilt lists on the next line.
    void allowOutdoor(bool allowed)
    {
        container->read(outdoorGate.notifier())->setState(allowed);
        settle();
    }

    // Keeps the order of the records. Tests sort the result where order is not part of what they
    // check.
    static std::vector<QString> routeIds(const std::vector<RouteStat>& records)
    {
        std::vector<QString> ids;
        for (const RouteStat& record : records) ids.push_back(record.routeId);
        return ids;
    }

    // Starts closed: a test that does not call allowOutdoor runs without outdoor content.
    const providers::StateProvider<bool> outdoorGate{"outdoorGate", [](providers::Ref&) { return false; }};
    std::shared_ptr<providers::ProviderContainer> container;
};

TEST_F(AscentProvidersTest, signedOutTheUsersListsAndRecordsNeverDeliverWhileAWallsSendsAreAskedForAtOnce)
{
    // There is a record to find and the gate is open, so silence below can come neither from an
    // empty database nor from the closed gate.
    seedStat(indoorPath(me, "r1"), {{"sent", true}});
    signOut();
    allowOutdoor(true);
    int deliveries = 0;
    // Counts values alone: a loading or error state may arrive without breaking the test. The
    // record listener below adds to the same counter.
    auto stats = container->listen(userRouteStatsProvider, [&](const auto&, const AsyncValue<std::vector<RouteStat>>& next) {
        if (next.hasValue()) ++deliveries;
    });
    auto record = container->listen(routeStatProvider("r1"), [&](const auto&, const AsyncValue<std::optional<RouteStat>>& next) {
        if (next.hasValue()) ++deliveries;
    });
    // These callbacks do nothing; the subscriptions are held so that the providers are running
    // when they are read after settling.
    auto sends = container->listen(wallSendsProvider("w1"), [](const auto&, const auto&) {});
    auto routeSends = container->listen(routeSendsProvider("w1", "r1"), [](const auto&, const auto&) {});
    settle();
    EXPECT_EQ(deliveries, 0);
    // Still loading, which is neither an empty list nor an error: a screen cannot mistake being
    // signed out for having no records.
    EXPECT_TRUE(container->read(userRouteStatsProvider).isLoading());
    EXPECT_TRUE(container->read(routeStatProvider("r1")).isLoading());
    // A wall's sends wait for nobody: they are asked of the database at once, which answers no
    // signed-out reader.
    const AsyncValue<std::vector<RouteStat>> wall = container->read(wallSendsProvider("w1"));
    ASSERT_TRUE(wall.hasError());
    EXPECT_EQ(codeOf(wall.error()), firestore::ErrorCode::PermissionDenied);
    const AsyncValue<std::vector<RouteStat>> route = container->read(routeSendsProvider("w1", "r1"));
    ASSERT_TRUE(route.hasError());
    EXPECT_EQ(codeOf(route.error()), firestore::ErrorCode::PermissionDenied);
}

TEST_F(AscentProvidersTest, theOutdoorRecordsFollowTheIndoorOnesWhileOutdoorContentIsAllowed)
{
    seedStat(indoorPath(me, "r1"), {{"sent", true}});
    seedStat(indoorPath(me, "r2"), {{"attempts", 3}});
    seedStat(outdoorPath(me, "sk-p1"), {{"sent", true}, {"wallId", "sk-crag"}});
    // Must not show in any list below; the exact contents and sizes would give it away.
    seedStat(indoorPath("someoneElse", "r3"), {{"sent", true}});
    auto stats = container->listen(userRouteStatsProvider, [](const auto&, const auto&) {});
    settle();
    const auto current = [this] {
        const AsyncValue<std::vector<RouteStat>> value = container->read(userRouteStatsProvider);
        // The marker keeps "no value yet" apart from an empty list, and makes a comparison fail
        // with readable text.
        return value.hasValue() ? routeIds(*value.valueOrNull()) : std::vector<QString>{QStringLiteral("(none)")};
    };
    auto indoorOnly = current();
    // The order among the indoor records is left open, so they are sorted before comparing.
    std::sort(indoorOnly.begin(), indoorOnly.end());
    EXPECT_EQ(indoorOnly, (std::vector<QString>{"r1", "r2"}));

    allowOutdoor(true);
    const std::vector<QString> both = current();
    ASSERT_EQ(both.size(), 3u);
    // Not sorted here, since the position is the point: with two indoor records, the outdoor one
    // must be third.
    EXPECT_EQ(both.back(), "sk-p1") << "the outdoor records come after the indoor ones";

    // A new record of either space shows.
    awaitTask(container->read(ascentRepositoryProvider)->updateAttempts(me, "sk-p2", "sk-crag", 1));
    settle();
    // r1 and r2 indoors, sk-p1 and the new sk-p2 outdoors.
    EXPECT_EQ(current().size(), 4u);

    // The gate closes while the list is watched: the list is rebuilt without them.
    allowOutdoor(false);
    // Back to r1 and r2; the record written a moment ago goes along with the seeded one.
    EXPECT_EQ(current().size(), 2u);
}

// The gate stays closed throughout, yet the outdoor record and the outdoor wall's sends are
// delivered: the gate governs the user's lists, not a single route or wall asked for by id.
TEST_F(AscentProvidersTest, aRoutesRecordComesFromItsSpaceAndFollowsTheWrites)
{
    auto indoor = container->listen(routeStatProvider("r1"), [](const auto&, const auto&) {});
    auto outdoor = container->listen(routeStatProvider("sk-p1"), [](const auto&, const auto&) {});
    settle();
    const auto recordOf = [this](const QString& routeId) { return container->read(routeStatProvider(routeId)); };
    ASSERT_TRUE(recordOf("r1").hasValue());
    // Two layers: the async value has arrived, and the optional inside it is empty. Loading would
    // fail the line above instead.
    EXPECT_FALSE(recordOf("r1").valueOrNull()->has_value()) << "none while there is no record";

    const std::shared_ptr<AscentRepository> repository = container->read(ascentRepositoryProvider);
    awaitTask(repository->confirmSend(me, "sk-p1", "sk-crag", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt));
    awaitTask(repository->updateAttempts(me, "r1", "w1", 2));
    settle();
    ASSERT_TRUE(recordOf("sk-p1").hasValue());
    // Asserted, not expected, because the next line dereferences the record.
    ASSERT_TRUE(recordOf("sk-p1").valueOrNull()->has_value());
    EXPECT_TRUE((*recordOf("sk-p1").valueOrNull())->sent);
    EXPECT_TRUE(exists(outdoorPath(me, "sk-p1")));
    ASSERT_TRUE(recordOf("r1").valueOrNull()->has_value());
    EXPECT_EQ((*recordOf("r1").valueOrNull())->attempts, 2);
    // Compares the pointers: a second read must give the same repository instance.
    EXPECT_EQ(container->read(ascentRepositoryProvider), repository) << "kept for the session";

    // A wall's sends are every climber's, of the wall's space.
    seedStat(outdoorPath("someoneElse", "sk-p3"), {{"sent", true}, {"wallId", "sk-crag"}});
    // A try without a send on the same wall, which the list must leave out.
    seedStat(outdoorPath("someoneElse", "sk-p4"), {{"sent", false}, {"wallId", "sk-crag"}});
    auto sends = container->listen(wallSendsProvider("sk-crag"), [](const auto&, const auto&) {});
    settle();
    const AsyncValue<std::vector<RouteStat>> crag = container->read(wallSendsProvider("sk-crag"));
    ASSERT_TRUE(crag.hasValue());
    std::vector<QString> sent = routeIds(*crag.valueOrNull());
    std::sort(sent.begin(), sent.end());
    // sk-p1 is the user's own send from above, sk-p3 another climber's.
    EXPECT_EQ(sent, (std::vector<QString>{"sk-p1", "sk-p3"}));
}

TEST_F(AscentProvidersTest, theUsersSendsInterleaveBothSpacesBySendTimeAndNeverReachTheSignedOut)
{
    // Counts back from the test clock, so a larger number is an older send: day(3) is the oldest
    // here.
    const auto day = [this](int daysAgo) { return firestore::Timestamp::fromDateTime(clock.now().addDays(-daysAgo)); };
    seedStat(indoorPath(me, "rMon"), {{"sent", true}, {"sentAt", day(3)}});
    seedStat(indoorPath(me, "rWed"), {{"sent", true}, {"sentAt", day(1)}});
    // Attempts without a send, so it must stay out of both lists and the count.
    seedStat(indoorPath(me, "rTry"), {{"attempts", 2}});
    seedStat(outdoorPath(me, "sk-tue"), {{"sent", true}, {"sentAt", day(2)}, {"wallId", "sk-crag"}});
    auto sends = container->listen(userSendsProvider, [](const auto&, const auto&) {});
    settle();
    const auto current = [this] {
        const AsyncValue<std::vector<RouteStat>> value = container->read(userSendsProvider);
        return value.hasValue() ? routeIds(*value.valueOrNull()) : std::vector<QString>{QStringLiteral("(none)")};
    };
    EXPECT_EQ(current(), (std::vector<QString>{"rWed", "rMon"}));
    allowOutdoor(true);
    // One, two and three days old. Appending the outdoor list to the indoor one would have put
    // sk-tue last.
    EXPECT_EQ(current(), (std::vector<QString>{"rWed", "sk-tue", "rMon"}));

    // The count of another user's sends is of the indoor records only.
    EXPECT_EQ(awaitTask(container->read(ascentRepositoryProvider)->countUserSends(me)), 2);
    auto count = container->listen(userSendCountProvider(me), [](const auto&, const auto&) {});
    settle();
    ASSERT_TRUE(container->read(userSendCountProvider(me)).hasValue());
    EXPECT_EQ(*container->read(userSendCountProvider(me)).valueOrNull(), 2);

    signOut();
    settle();
    int deliveries = 0;
    // Listens anew while the earlier subscription is still held, so a list kept from the signed-in
    // user would be counted here.
    auto after = container->listen(userSendsProvider, [&](const auto&, const AsyncValue<std::vector<RouteStat>>& next) {
        if (next.hasValue()) ++deliveries;
    });
    settle();
    EXPECT_EQ(deliveries, 0);
    EXPECT_TRUE(container->read(userSendsProvider).isLoading()) << "signed out, no list of the last user";
}

}  // namespace
}  // namespace vrex::testing
