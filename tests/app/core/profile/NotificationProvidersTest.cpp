// The signed-in user's notifications on the embedded backend with the app's rules: the newest 100
// in the database's order, live, without those from a user the content shield hides, and one
// empty list signed out; marking read writes one batch of the distinct, non-blank ids.
#include "core/account/AccountProviders.h"
#include "core/profile/NotificationProviders.h"
#include "core/profile/NotificationsRead.h"
#include "platform/providers/ProviderContainer.h"
#include "tests/app/core/services/ServicesFixture.h"

#include <gtest/gtest.h>

#include <atomic>

namespace vrex::testing {
namespace {

using firestore::Value;
using firestore::ValueMap;
using providers::AsyncValue;

class NotificationProvidersTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        me = signInAs(QStringLiteral("climber"));
        std::vector<providers::Override> overrides;
        overrides.push_back(signedInUserOverride());
        container = providers::ProviderContainer::create(std::move(overrides));
        // Counts commits, not writes: the return after the first match makes a batch of three
        // notification writes count as one. Seeding counts too, so a test sets the counter to 0
        // before the step it measures.
        backend->firestoreEngine().backend()->addObserver([this](const firestore::embedded::CommitResult& result) {
            for (const auto& write : result.writes) {
                if (write.path.contains(QStringLiteral("/notifications/"))) {
                    ++notificationCommits;
                    return;
                }
            }
        });
    }
    // The container goes first, while the backend its providers listen to still stands.
    void TearDown() override
    {
        container->dispose();
        container.reset();
        ServicesTest::TearDown();
    }
    static void settle()
    {
        // One event may post the next on the way from the backend to a listener, so a single pass
        // might not carry a change all the way.
        for (int i = 0; i < 10; ++i) drainEvents();
    }
    // A larger minute makes a newer notification.
    void seedNotification(const QString& id, int minute, ValueMap fields = {})
    {
        fields.insert("type", "new_follower");
        fields.insert("read", false);
        fields.insert("createdAt", firestore::Timestamp{1767225600 + 60 * minute, 0});
        seed(QStringLiteral("users/%1/notifications/%2").arg(me, id), fields);
    }
    // A value that is not there yet also comes back as an empty list, so an empty result alone
    // does not prove that there are no notifications.
    std::vector<AppNotificationItem> current()
    {
        const auto value = container->read(userNotificationsProvider);
        return value.hasValue() ? *value.valueOrNull() : std::vector<AppNotificationItem>{};
    }

    QString me;
    std::shared_ptr<providers::ProviderContainer> container;
    std::atomic<int> notificationCommits{0};
};

TEST_F(NotificationProvidersTest, theNewestHundredLiveWithoutAShieldedUsersAndNoneSignedOut)
{
    // Minutes 0 to 104 make 105 notifications, so the newest hundred are n104 down to n5; only
    // n104 is from the troll.
    for (int minute = 0; minute < 105; ++minute)
        seedNotification(QStringLiteral("n%1").arg(minute), minute, {{"fromUid", minute == 104 ? "troll" : "friend"}});
    // Held for the whole test so that the provider stays listened to between the reads.
    auto listening = container->listen(userNotificationsProvider, [](const auto&, const auto&) {});
    settle();
    std::vector<AppNotificationItem> items = current();
    ASSERT_EQ(items.size(), 100u);
    EXPECT_EQ(items.front().id, "n104");
    EXPECT_EQ(items.back().id, "n5");

    // The user blocks the troll: its notification leaves the list.
    seed(QStringLiteral("users/%1/blocks/troll").arg(me), {{"createdAt", now()}});
    settle();
    items = current();
    // 99 and not 100: n4 does not move up to fill the gap, as the sender is filtered out after the
    // limit is applied.
    ASSERT_EQ(items.size(), 99u);
    EXPECT_EQ(items.front().id, "n103");

    // A new one arrives on top.
    seedNotification("fresh", 200);
    settle();
    EXPECT_EQ(current().front().id, "fresh");

    signOut();
    settle();
    const auto signedOut = container->read(userNotificationsProvider);
    // Checked on the provider's own value, because current() would hide the difference between an
    // empty list and none yet.
    ASSERT_TRUE(signedOut.hasValue());
    EXPECT_TRUE(signedOut.valueOrNull()->empty());
}

TEST_F(NotificationProvidersTest, markingReadIsOneBatchOfTheDistinctIdsAndNothingWithoutAny)
{
    for (int i = 0; i < 3; ++i) seedNotification(QStringLiteral("n%1").arg(i), i);
    notificationCommits = 0;
    // Ids are trimmed before they are compared: " n0" and "n0" are one id and the blank one is
    // dropped, which leaves n0, n1 and n2.
    awaitTask(markNotificationsRead(me, {" n0", "n1", "n0", "  ", "n2"}));
    settle();
    EXPECT_EQ(notificationCommits, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(stored(QStringLiteral("users/%1/notifications/n%2").arg(me).arg(i))->value("read"), Value(true));
    awaitTask(markNotificationsRead(me, {" ", ""}));
    settle();
    EXPECT_EQ(notificationCommits, 1);
}

}  // namespace
}  // namespace vrex::testing
