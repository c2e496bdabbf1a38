// The session's shield and its sources on the embedded backend: blocks both ways, the hidden-report
// list per user in the preferences store, stream errors, and the shared empty shield.
#include "tests/app/core/social/shield/ShieldFixture.h"

namespace vrex::testing {
namespace {

// Signs a user in twice, at the database with signInAs() and in the provider container with
// signInAsUser(), then checks what the shield read from that container hides. Blocks reach the
// shield from the database through one source for each direction; reported paths reach it through
// a notifier that keeps them in preferences. makeContainer() must run before the first read, as
// there is no container until then. Changes arrive through the event loop, so a settle() stands
// between a change and its check.
class ShieldProvidersTest : public ShieldTest {
protected:
    QStringList hiddenList() const { return container->read(hiddenContentProvider); }
    std::shared_ptr<HiddenContentNotifier> hiddenNotifier() const
    {
        return container->read(hiddenContentProvider.notifier());
    }
};

TEST_F(ShieldProvidersTest, signedOutEverythingIsEmptyAndHideDoesNothing)
{
    makeContainer();
    signOutUser();
    EXPECT_TRUE(shield().isEmpty());
    hiddenNotifier()->hide(QStringLiteral("walls/w1"));
    settle();
    EXPECT_TRUE(hiddenList().isEmpty());
    EXPECT_TRUE(shield().isEmpty());
    EXPECT_TRUE(store->getKeys().isEmpty());
    const auto blocked = container->read(blockedUidsProvider);
    // Signed out must give a real, empty set, not a state that is still loading or failed.
    ASSERT_NE(blocked.valueOrNull(), nullptr);
    EXPECT_TRUE(blocked.valueOrNull()->isEmpty());
}

TEST_F(ShieldProvidersTest, withNothingHiddenTheShieldIsTheSharedEmptyOne)
{
    const QString me = signInAs(QStringLiteral("anna"));
    makeContainer();
    signInAsUser(shieldUser(me));
    EXPECT_TRUE(shield().isEmpty());
    EXPECT_EQ(shield(), ContentShield::empty());
    EXPECT_FALSE(shield().hidesRoute(QStringLiteral("u"), QStringLiteral("r"), QStringLiteral("w")));
}

TEST_F(ShieldProvidersTest, blocksBothWaysAndReportsMakeOneShield)
{
    const QString me = signInAs(QStringLiteral("boris"));
    // The document id is the blocked uid, two underscores, then the blocker. Here hater blocks the
    // signed-in user, the direction that the user's own block list does not show.
    seed(QStringLiteral("blockIndex/") + me + QStringLiteral("__hater"),
         {{"blocker", "hater"}, {"blocked", me}, {"createdAt", now()}});
    makeContainer();
    signInAsUser(shieldUser(me));
    EXPECT_TRUE(shield().hidesUser(QStringLiteral("hater")));

    awaitTask(container->read(moderationRepositoryProvider)->block(me, QStringLiteral("spammer")));
    settle();
    EXPECT_TRUE(shield().hidesUser(QStringLiteral("spammer")));
    // The first uid, good, is on neither list; the route is hidden only because hater is among the
    // further uids.
    EXPECT_TRUE(shield().hidesRoute(QStringLiteral("good"), QStringLiteral("r1"), QStringLiteral("w1"),
                                    QStringList{QStringLiteral("hater")}));
    // The own list holds only the users I block.
    EXPECT_EQ(*container->read(blockedUidsProvider).valueOrNull(), QSet<QString>{QStringLiteral("spammer")});

    hiddenNotifier()->hide(ContentShield::routePath(QStringLiteral("w1"), QStringLiteral("r1")));
    settle();
    EXPECT_TRUE(shield().hidesRoute(QStringLiteral("good"), QStringLiteral("r1"), QStringLiteral("w1")));
    // A reported route hides just itself: r2 on the same wall stays visible.
    EXPECT_FALSE(shield().hidesRoute(QStringLiteral("good"), QStringLiteral("r2"), QStringLiteral("w1")));

    awaitTask(container->read(moderationRepositoryProvider)->unblock(me, QStringLiteral("spammer")));
    settle();
    EXPECT_FALSE(shield().hidesUser(QStringLiteral("spammer")));
}

TEST_F(ShieldProvidersTest, streamErrorsKeepTheLastSets)
{
    const QString me = signInAs(QStringLiteral("cyril"));
    seed(QStringLiteral("blockIndex/") + me + QStringLiteral("__hater"), {{"blocker", "hater"}, {"blocked", me}});
    makeContainer();
    signInAsUser(shieldUser(me));
    awaitTask(container->read(moderationRepositoryProvider)->block(me, QStringLiteral("spammer")));
    settle();
    ASSERT_TRUE(shield().hidesUser(QStringLiteral("hater")));
    ASSERT_TRUE(shield().hidesUser(QStringLiteral("spammer")));

    // The database session ends under the listeners: both listens are refused from now on.
    signOut();
    settle();
    // The two sources answer the refusal differently: this one shows no error, the user's own list
    // does. The shield has to keep both users hidden either way, so an error must not count as an
    // empty set.
    EXPECT_FALSE(container->read(blockedByUidsProvider).hasError());
    EXPECT_TRUE(container->read(blockedUidsProvider).hasError());
    EXPECT_TRUE(shield().hidesUser(QStringLiteral("hater")));
    EXPECT_TRUE(shield().hidesUser(QStringLiteral("spammer")));
}

TEST_F(ShieldProvidersTest, hiddenListIsPerUserStoredAndKeepsTheNewest400)
{
    const QString anna = signInAs(QStringLiteral("anna"));
    makeContainer();
    signInAsUser(shieldUser(anna));
    // Fills the list exactly to its limit with w0 to w399, so nothing has been dropped yet.
    for (int i = 0; i < 400; ++i) hiddenNotifier()->hide(QStringLiteral("walls/w%1").arg(i));
    hiddenNotifier()->hide(QStringLiteral("walls/w5"));  // already there: nothing changes
    settle();
    ASSERT_EQ(hiddenList().size(), 400);
    EXPECT_TRUE(shield().hidesWall(QStringLiteral("w0")));

    hiddenNotifier()->hide(QStringLiteral("walls/w400"));
    settle();
    const QStringList list = hiddenList();
    ASSERT_EQ(list.size(), 400);
    // Entry 401 pushes out the oldest: w0 goes, w1 moves to the front and w400 stands last, with
    // the size still 400.
    EXPECT_EQ(list.first(), QStringLiteral("walls/w1"));
    EXPECT_EQ(list.last(), QStringLiteral("walls/w400"));
    EXPECT_FALSE(shield().hidesWall(QStringLiteral("w0")));
    const auto stored = store->getStringList(HiddenContentNotifier::prefsKey(anna));
    ASSERT_TRUE(stored.has_value());
    // The stored list is the shortened one too, not a longer history.
    EXPECT_EQ(*stored, list);
    EXPECT_EQ(HiddenContentNotifier::prefsKey(anna), QStringLiteral("hidden_reports_") + anna);

    // Another user starts with their own list; the first one's comes back with them.
    signInAsUser(shieldUser(QStringLiteral("other")));
    EXPECT_TRUE(hiddenList().isEmpty());
    EXPECT_FALSE(shield().hidesWall(QStringLiteral("w400")));
    // Only the container's user changes here; the database session stays the same. That is enough,
    // as the hidden list comes from preferences under a key made from the uid.
    signInAsUser(shieldUser(anna));
    EXPECT_EQ(hiddenList(), list);
}

TEST_F(ShieldProvidersTest, aProfileChangeDoesNotRestartTheSources)
{
    const QString me = signInAs(QStringLiteral("dora"));
    makeContainer();
    signInAsUser(shieldUser(me, QStringLiteral("Dora")));
    hiddenNotifier()->hide(QStringLiteral("invites/i1"));
    settle();
    // Holding the pointer keeps the first notifier alive, so a new one could not take its address
    // and pass the comparison below.
    const auto notifier = hiddenNotifier();
    int rebuilds = 0;
    auto watch = container->listen(blockedUidsProvider, [&](const auto&, const auto&) { ++rebuilds; });
    // Same uid, new display name: the sources may depend on the uid alone, or each profile edit
    // would start the listens again.
    signInAsUser(shieldUser(me, QStringLiteral("Dora B.")));
    EXPECT_EQ(hiddenNotifier(), notifier);
    EXPECT_EQ(rebuilds, 0);
    EXPECT_TRUE(shield().hidesPath(QStringLiteral("invites/i1")));
}

}  // namespace
}  // namespace vrex::testing
