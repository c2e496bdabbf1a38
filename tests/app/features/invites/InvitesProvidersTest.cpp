// The session's meetup providers over the repository on the embedded backend, a real preferences
// file and the manual clock: the merged upcoming list and its failures, a user's meetups, the own
// active count, the last look at the tab and the unseen count, signed in and out.
#include "tests/app/features/invites/InvitesDataFixture.h"
#include "tests/support/TemporaryFolders.h"

#include "core/account/AccountProviders.h"
#include "core/invites/InvitesProviders.h"
#include "core/social/shield/ShieldProviders.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/ProviderContainer.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::Timestamp;
using firestore::ValueList;
using namespace std::chrono_literals;

// The real repository, with the public or the friends query made to fail.
class FailingQueries final : public ForwardingInvites {
public:
    // Both flags are fixed at construction, so a test that wants another failure opens a new
    // container with a new instance.
    FailingQueries(std::shared_ptr<InvitesRepository> inner, bool publicFails, bool friendsFail)
        : ForwardingInvites(std::move(inner)), publicFails_(publicFails), friendsFail_(friendsFail)
    {
    }
    Stream<std::vector<Invite>> watchPublicUpcoming() const override
    {
        return publicFails_ ? offlineStream<std::vector<Invite>>() : inner_->watchPublicUpcoming();
    }
    Stream<std::vector<Invite>> watchFriendsUpcoming(const QString& uid) const override
    {
        return friendsFail_ ? offlineStream<std::vector<Invite>>() : inner_->watchFriendsUpcoming(uid);
    }

private:
    bool publicFails_;
    bool friendsFail_;
};

class InvitesProvidersTest : public InvitesDataTest {
protected:
    void SetUp() override
    {
        InvitesDataTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Opened once per test and shared by the containers opened in it. That is what lets a
        // second openContainer act as a new session on the same stored preferences.
        store = preferences::PreferencesStore::open(folder.filePath("preferences.json"));
    }
    void TearDown() override
    {
        // The container goes first, so its providers have let go of their streams before the base
        // class drains the remaining events.
        closeContainer();
        InvitesDataTest::TearDown();
    }
    void openContainer(bool publicFails = false, bool friendsFail = false)
    {
        // Closing the previous container makes this callable several times in one test, each call
        // starting with fresh providers over the same backend and store.
        closeContainer();
        std::vector<providers::Override> overrides;
        overrides.push_back(signedInUserOverride());
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        // Shields the owner "hidden", whose meetups the tests expect to be missing from the tab
        // and from the unseen count.
        overrides.push_back(contentShieldProvider.overrideWithValue(ContentShield({QStringLiteral("hidden")}, {})));
        std::shared_ptr<InvitesRepository> real = std::make_shared<InvitesRepositoryImpl>(db(), backend->storage());
        overrides.push_back(invitesRepositoryProvider.overrideWithValue(
            std::shared_ptr<InvitesRepository>(std::make_shared<FailingQueries>(real, publicFails, friendsFail))));
        container = providers::ProviderContainer::create(std::move(overrides));
        // The callbacks do nothing; the subscriptions keep the three providers in use, so that
        // they can take in the streams' data during settle and a later read finds it.
        subscriptions.push_back(container->listen(upcomingInvitesProvider, [](const auto&, const auto&) {}));
        subscriptions.push_back(container->listen(unseenInvitesCountProvider, [](const auto&, const auto&) {}));
        subscriptions.push_back(container->listen(ownActiveInviteCountProvider, [](const auto&, const auto&) {}));
        settle();
    }
    void closeContainer()
    {
        // Listeners are dropped before the container they belong to is disposed. The null check
        // covers the first call, when nothing has been opened yet.
        subscriptions.clear();
        if (container) container->dispose();
        container.reset();
    }
    QStringList upcomingIds()
    {
        const providers::AsyncValue<std::vector<Invite>> value = container->read(upcomingInvitesProvider);
        QStringList ids;
        // The marker keeps a loading or failed list apart from a truly empty one, which would
        // otherwise compare equal to an empty expectation. The error is checked as well because a
        // value can be present alongside it.
        if (!value.hasValue() || value.hasError()) return {QStringLiteral("<not data>")};
        for (const Invite& invite : *value.valueOrNull()) ids.push_back(invite.id);
        return ids;
    }
    int unseen() { return container->read(unseenInvitesCountProvider); }

    vrex::testing::TemporaryDir folder;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::shared_ptr<providers::ProviderContainer> container;
    std::vector<providers::ProviderSubscription> subscriptions;
};

TEST_F(InvitesProvidersTest, theTabListsRunningMeetupsOnceInOrderWithoutHiddenOwners)
{
    const QDate day = today().addDays(1);
    seedInvite("bob_0", "bob", day);                                         // all day
    // Both start at midnight of the same day, so the start alone cannot order them. The expected
    // list puts the timed one before the all-day one, against the order of seeding and of the ids.
    seedInvite("carol_0", "carol", day, {{"time", "00:00"}});                // the same instant, timed
    seedInvite("hidden_0", "hidden", day);
    seedInvite("bob_1", "bob", today().addDays(-1));                         // over
    seedInvite("dan_0", "dan", today().addDays(2), {{"visibility", "friends"}, {"audience", ValueList{me}}});
    // Friends-only with an empty audience: neither the public query nor the friends query finds
    // it, so it reaches the tab through the user's own list.
    seedInvite(Invite::idFor(me, 0), me, today().addDays(3), {{"visibility", "friends"}});
    // Ended three days ago, so it is left out of the tab and the own active count stays at 1.
    seedInvite(Invite::idFor(me, 1), me, today().addDays(-3));
    openContainer();
    EXPECT_EQ(upcomingIds(), (QStringList{"carol_0", "bob_0", "dan_0", Invite::idFor(me, 0)}));
    EXPECT_EQ(container->read(ownActiveInviteCountProvider), 1);

    // Someone's page: their public and own-audience meetups still running, no shield.
    subscriptions.push_back(container->listen(userInvitesProvider("hidden"), [](const auto&, const auto&) {}));
    subscriptions.push_back(container->listen(userInvitesProvider(me), [](const auto&, const auto&) {}));
    settle();
    EXPECT_EQ(container->read(userInvitesProvider("hidden")).valueOrNull()->size(), 1u);
    EXPECT_EQ(container->read(userInvitesProvider(me)).valueOrNull()->size(), 1u) << "the expired own one left out";

    // With the friends query failing, dan_0 drops out, while the user's own friends-only meetup
    // stays because it does not depend on that query.
    openContainer(false, true);
    EXPECT_EQ(upcomingIds(), (QStringList{"carol_0", "bob_0", Invite::idFor(me, 0)})) << "a failing friends list is left out";
    openContainer(true, false);
    EXPECT_TRUE(container->read(upcomingInvitesProvider).hasError()) << "the public list decides";
    EXPECT_EQ(unseen(), 0);
}

TEST_F(InvitesProvidersTest, meetupsOfOthersCreatedAfterTheLastLookAreUnseen)
{
    seedInvite("bob_0", "bob", today().addDays(1));
    openContainer();
    const QString key = InvitesSeenAt::preferenceKey(me);
    // The clock stands still, so the stored look equals the creation time of bob_0 exactly. Equal
    // times do not count as unseen.
    EXPECT_EQ(store->getInt(key), clock.now().toMSecsSinceEpoch()) << "the first run stores now";
    EXPECT_EQ(unseen(), 0) << "nothing older than the first run counts";

    // Without this step the new meetups would carry the same time as the stored look and none
    // would count.
    clock.advance(1min);
    seedInvite("bob_1", "bob", today().addDays(1));
    seedInvite("carol_0", "carol", today().addDays(2), {{"createdAt", Value()}});  // a server time still pending
    seedInvite("hidden_0", "hidden", today().addDays(2));
    save(request());  // one's own
    settle();
    // Of the four additions just bob_1 counts: carol_0 has no creation time yet, hidden_0 is
    // shielded and the last is the user's own.
    EXPECT_EQ(unseen(), 1);

    container->read(invitesSeenAtProvider.notifier())->markSeen();
    settle();
    EXPECT_EQ(unseen(), 0);
    EXPECT_EQ(store->getInt(key), clock.now().toMSecsSinceEpoch());

    // The stored look survives a new session.
    clock.advance(1min);
    seedInvite("bob_2", "bob", today().addDays(1));
    openContainer();
    // bob_2 was created a minute after the stored look. Had the new session stored its own "now"
    // instead of reading the old value, the count would be 0.
    EXPECT_EQ(unseen(), 1);
}

TEST_F(InvitesProvidersTest, signedOutEverythingIsEmptyAndNothingIsStored)
{
    seedInvite("bob_0", "bob", today().addDays(1));
    // Signing out comes before the container is opened, so the providers start without a user
    // instead of losing one.
    signOut();
    openContainer();
    EXPECT_EQ(upcomingIds(), QStringList{});
    EXPECT_EQ(unseen(), 0);
    EXPECT_EQ(container->read(ownActiveInviteCountProvider), 0);
    // With no user there is no stored look to read, so the provider answers with the current time,
    // and the next check shows that it was not written down.
    EXPECT_EQ(container->read(invitesSeenAtProvider), clock.now().toLocalTime());
    EXPECT_TRUE(store->getKeys().isEmpty());
    subscriptions.push_back(container->listen(userInvitesProvider("bob"), [](const auto&, const auto&) {}));
    settle();
    // The result is data holding an empty list, not an error or an endless loading state, although
    // bob_0 is public and running.
    EXPECT_TRUE(container->read(userInvitesProvider("bob")).valueOrNull()->empty());
}

}  // namespace
}  // namespace vrex::testing
