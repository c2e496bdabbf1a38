// The notifications the backend writes on the whole embedded backend: from sends, comments,
// favourites, follows, new routes, meetups and competitions; once per cause, never to the actor,
// never across a block, only for the kinds the recipient has on; and what the rules let clients do
// with them.
#include "platform/firestore/FirestoreException.h"
#include "tests/platform/backend/jobs/JobsFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace vrex::testing {
namespace {

using firestore::FieldValue;
using firestore::Value;
using firestore::ValueMap;
using firestore::Write;

// Each test writes the documents that a send, comment, follow or similar act would leave, lets the
// queued events run with drainEvents, and then reads what landed under users/<uid>/notifications.
// Alice owns route r1 on Wanda's wall w1, so she is usually the one told, while Bob and Cyril do
// the acting. Most tests look a notification up by an id built from its cause, such as
// send_bob_r1, so a changed id scheme breaks them even when the content stays right.
class NotificationsJobTest : public JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        seed("users/alice", {{"displayName", "Alice"}});
        seed("users/bob", {{"displayName", "Bob Climber"}});
        seed("users/cyril", {{"displayName", "Cyril"}});
        seed("walls/w1", {{"name", "Boulder Bar"}, {"creatorId", "wanda"}});
        // Creating the route is itself an event the backend may react to, so the closing drain
        // handles the seeding before a test begins to count notifications or commits.
        seed("walls/w1/routes/r1",
             {{"name", "Crimp line"}, {"grade", "6B+"}, {"creatorId", "alice"}, {"wallId", "w1"}, {"hidden", false}});
        drainEvents();
    }

    // Writes the record of one climber on r1 and runs the events it causes. The document id is uid
    // plus "_r1", so a second call for the same climber writes the same record again: that is how
    // tests take a send back (sent false) or change its attempts. The record's userName is the
    // bare uid, which lets a test tell it apart from the profile's displayName.
    void sendRecord(const QString& uid, std::int64_t attempts, bool sent = true)
    {
        seed("userRouteStats/" + uid + "_r1",
             {{"uid", uid}, {"routeId", "r1"}, {"wallId", "w1"}, {"sent", sent}, {"attempts", attempts}, {"userName", uid}});
        drainEvents();
    }
    // Turns one kind of notification on or off in the user's preferences. It does not drain
    // events, so any event this write causes waits for the next drain.
    void setSwitch(const QString& uid, const QString& kind, bool on)
    {
        // The merge keeps the other kinds under notify. Without it, setting friendHard right after
        // friendFlash for the same follower would wipe the first switch.
        server().commit({Write::set("userPrefs/" + uid, ValueMap{{"notify", ValueMap{{kind, on}}}},
                                    firestore::SetOptions::merge())},
                        firestore::embedded::Auth::server());
    }
    // Every notification stored for the user, by id.
    QHash<QString, ValueMap> notificationsOf(const QString& uid)
    {
        firestore::QueryDefinition query;
        query.collectionPath = "users/" + uid + "/notifications";
        QHash<QString, ValueMap> out;
        // The key is the last path segment: users/alice/notifications/send_bob_r1 is stored under
        // send_bob_r1.
        for (const auto& document : server().documentsOf(query)) out.insert(document.path.section('/', -1), *document.data);
        return out;
    }
    // Gives the types of all the user's notifications, duplicates included, so comparing with a
    // one-element list also proves that nothing else was written. Each notification must hold a
    // string type, because the value is dereferenced directly.
    QStringList typesOf(const QString& uid)
    {
        QStringList types;
        for (const ValueMap& n : notificationsOf(uid)) types.append(*n.value("type").getIf<QString>());
        // QHash iterates in no fixed order, so the list is sorted to make comparisons stable.
        types.sort();
        return types;
    }
};

TEST_F(NotificationsJobTest, aSendOnSomebodysRouteTellsItsAuthorOnceThoughTakenBackAndLoggedAgain)
{
    // Cyril goes first so that Bob's send is not the route's first. The two then get different
    // types, my_route_first_send for Cyril and my_route_sent for Bob.
    sendRecord("cyril", 2);  // the first send
    sendRecord("bob", 3);
    const auto notes = notificationsOf("alice");
    ASSERT_EQ(notes.size(), 2);
    const ValueMap& bobs = notes.value("send_bob_r1");
    EXPECT_EQ(bobs.value("type"), Value("my_route_sent"));
    EXPECT_EQ(bobs.value("fromUid"), Value("bob"));
    // The name comes from Bob's profile: the record itself says only "bob".
    EXPECT_EQ(bobs.value("fromName"), Value("Bob Climber"));
    EXPECT_EQ(bobs.value("routeName"), Value("Crimp line"));
    EXPECT_EQ(bobs.value("grade"), Value("6B+"));
    EXPECT_EQ(bobs.value("wallName"), Value("Boulder Bar"));
    EXPECT_EQ(bobs.value("wallId"), Value("w1"));
    EXPECT_EQ(bobs.value("routeId"), Value("r1"));
    EXPECT_EQ(bobs.value("attempts"), Value(std::int64_t{3}));
    EXPECT_EQ(bobs.value("read"), Value(false));
    EXPECT_TRUE(bobs.value("createdAt").is<firestore::Timestamp>());
    EXPECT_EQ(bobs.value("message"), Value("Bob Climber sent Crimp line after 3 attempts."));
    EXPECT_EQ(notes.value("send_cyril_r1").value("type"), Value("my_route_first_send"));

    // The commit count is taken before the send is withdrawn and repeated. Comparing only the
    // number of notifications would miss a rewrite under the same id, which could for instance
    // turn a read notification unread again.
    const int writes = commitsOf("users/alice/notifications/send_bob_r1");
    sendRecord("bob", 3, false);  // taken back
    sendRecord("bob", 3);         // and logged again
    EXPECT_EQ(notificationsOf("alice").size(), 2);
    EXPECT_EQ(commitsOf("users/alice/notifications/send_bob_r1"), writes);
}

TEST_F(NotificationsJobTest, theKindOfASendFollowsItsAttempts)
{
    // Zero attempts make a flash, and that kind wins over the first-send kind although nobody has
    // sent r1 before.
    sendRecord("bob", 0);
    EXPECT_EQ(typesOf("alice"), QStringList({"my_route_flash"}));
}

TEST_F(NotificationsJobTest, nothingIsWrittenForAKindSwitchedOffForTheAuthorsOwnSendOrAcrossABlock)
{
    // Each case arranges one reason for silence and names the climber whose send follows. The
    // lambdas capture the fixture, so they run only inside the test that built them.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString sender;
    };
    const std::vector<Case> cases{
        {"the kind is off", [this] { setSwitch("alice", "myRouteFirstSend", false); }, "bob"},
        {"the author's own send", [] {}, "alice"},
        {"the author blocks the climber", [this] { seed("users/alice/blocks/bob", {{"createdAt", now()}}); }, "bob"},
        {"the climber blocks the author", [this] { seed("users/bob/blocks/alice", {{"createdAt", now()}}); }, "bob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the preferences, both blocks and both records back to nothing, so that one case's
        // reason for silence cannot hide a failure in the next. Removing the records also makes
        // the following send a new one, and the first on the route.
        server().commit({Write::remove("userPrefs/alice"), Write::remove("users/alice/blocks/bob"),
                         Write::remove("users/bob/blocks/alice"), Write::remove("userRouteStats/alice_r1"),
                         Write::remove("userRouteStats/bob_r1")},
                        firestore::embedded::Auth::server());
        // The removals are drained before the case is arranged, so their events do not mix with
        // those of the send being tested.
        drainEvents();
        c.arrange();
        // One attempt is neither a flash nor a later send, so it falls under the first-send kind,
        // the same kind the first case switches off.
        sendRecord(c.sender, 1);
        EXPECT_TRUE(notificationsOf("alice").isEmpty());
    }
    // With the switch back at its default, the same send is told.
    server().commit({Write::remove("userPrefs/alice"), Write::remove("users/alice/blocks/bob"),
                     Write::remove("users/bob/blocks/alice"), Write::remove("userRouteStats/alice_r1"),
                     Write::remove("userRouteStats/bob_r1")},
                    firestore::embedded::Auth::server());
    drainEvents();
    // This is the counterpart to the four silent cases: it proves that a send with one attempt
    // does notify, so the empty results above come from the arranged reasons and not from a send
    // that never counts.
    sendRecord("bob", 1);
    EXPECT_EQ(typesOf("alice"), QStringList({"my_route_first_send"}));
}

TEST_F(NotificationsJobTest, aCommentTellsTheAuthorAndThoseWhoCommentedBeforeThatWantIt)
{
    // Cyril has to ask for replies explicitly here, while Alice gets comments on her route without
    // any switch being set.
    setSwitch("cyril", "commentReply", true);
    seed("walls/w1/routes/r1/comments/c1", {{"uid", "cyril"}, {"userName", "Cyril"}, {"text", "Nice one"}});
    drainEvents();
    // The spaces around the text are there to show that the excerpt is trimmed.
    seed("walls/w1/routes/r1/comments/c2", {{"uid", "bob"}, {"userName", "Bob"}, {"text", "  Tricky start, lovely top  "}});
    drainEvents();
    // The id comes from the comment, so Alice and Cyril both hold a comment_c2, each in their own
    // collection and with a different type.
    const ValueMap onMine = notificationsOf("alice").value("comment_c2");
    EXPECT_EQ(onMine.value("type"), Value("my_route_comment"));
    EXPECT_EQ(onMine.value("excerpt"), Value("Tricky start, lovely top"));
    EXPECT_EQ(notificationsOf("cyril").value("comment_c2").value("type"), Value("comment_reply"));
    EXPECT_TRUE(notificationsOf("bob").isEmpty());  // their own comment
    EXPECT_EQ(notificationsOf("alice").size(), 2);  // Cyril's and Bob's
}

TEST_F(NotificationsJobTest, aFavouriteIsToldOnlyWhenTheAuthorSwitchedItOn)
{
    seed("routeFavorites/bob_r1", {{"userId", "bob"}, {"routeId", "r1"}, {"wallId", "w1"}, {"routeName", "Crimp line"}});
    drainEvents();
    EXPECT_TRUE(notificationsOf("alice").isEmpty());  // off by default
    setSwitch("alice", "myRouteFavorite", true);
    // A second climber's favourite gives a fresh cause after the switch is on. It has no
    // routeName, so the notification must not depend on that field.
    seed("routeFavorites/cyril_r1", {{"userId", "cyril"}, {"routeId", "r1"}, {"wallId", "w1"}});
    drainEvents();
    EXPECT_EQ(notificationsOf("alice").value("favorite_cyril_r1").value("type"), Value("my_route_favorite"));
}

TEST_F(NotificationsJobTest, aFollowWrittenByTheFollowerTellsTheFollowedOnceAndTheRulesKeepTheListTheirs)
{
    // Ben signs in last, so the client writes and the refused attempts below are made as Ben.
    const QString ann = signInAs("ann");
    const QString ben = signInAs("ben");
    setSwitch(ann, "newFollower", true);
    // Writes the follow as a client, under the id follower_followed. Running it again after the
    // removal creates the same document anew, which must not tell Ann a second time.
    const auto follow = [&] {
        awaitTask(db().doc("follows/" + ben + "_" + ann)
                      .set(ValueMap{{"followerId", ben}, {"followedId", ann}, {"createdAt", FieldValue::serverTimestamp()}}));
        drainEvents();
    };
    follow();
    awaitTask(db().doc("follows/" + ben + "_" + ann).remove());
    drainEvents();
    follow();
    const auto notes = notificationsOf(ann);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.value("follow_" + ben).value("type"), Value("new_follower"));
    EXPECT_EQ(notes.value("follow_" + ben).value("fromUid"), Value(ben));

    // Ben may neither read nor mark nor remove Ann's notifications, nor write any.
    const QString path = "users/" + ann + "/notifications/follow_" + ben;
    // Tells whether a task failed with PermissionDenied. It is generic because reads and writes
    // return different task types. A task that succeeds, or fails with another Firestore code,
    // gives false, so a missing document or a bad argument cannot pass for a refusal.
    const auto refused = [](auto task) {
        try {
            awaitTask(std::move(task));
        } catch (const firestore::FirestoreException& e) {
            return e.code() == firestore::ErrorCode::PermissionDenied;
        }
        return false;
    };
    EXPECT_TRUE(refused(db().doc(path).get()));
    EXPECT_TRUE(refused(db().collection("users/" + ann + "/notifications").get()));
    // This is the very write Ann is allowed to make further down, so the refusal depends on who
    // asks and not on what is written.
    EXPECT_TRUE(refused(db().doc(path).set(ValueMap{{"read", true}}, firestore::SetOptions::merge())));
    // The id does not exist yet, so this covers creating a notification, where the line before
    // covers changing one.
    EXPECT_TRUE(refused(db().doc("users/" + ann + "/notifications/fake").set(ValueMap{{"type", "new_follower"}})));
    EXPECT_TRUE(refused(db().doc(path).remove()));

    // Ann reads hers and marks it read, but changes nothing else of it.
    signInAs("ann");
    EXPECT_TRUE(awaitTask(db().doc(path).get()).exists());
    awaitTask(db().doc(path).set(ValueMap{{"read", true}}, firestore::SetOptions::merge()));
    EXPECT_EQ(stored(path)->value("read"), Value(true));
    // Marking as read goes one way: the owner cannot set the flag back to false.
    EXPECT_TRUE(refused(db().doc(path).set(ValueMap{{"read", false}}, firestore::SetOptions::merge())));
    EXPECT_TRUE(refused(db().doc(path).set(ValueMap{{"message", "forged"}}, firestore::SetOptions::merge())));
}

TEST_F(NotificationsJobTest, aNewRouteTellsTheWallsAuthorItsPinnersAndTheCreatorsFollowersByTheirClosestReason)
{
    // SetUp names Wanda as the wall's creator but gives her no profile, so it is added here.
    seed("users/wanda", {{"displayName", "Wanda"}});
    setSwitch("wanda", "myWallNewRoute", true);
    setSwitch("cyril", "wallNewRoute", true);
    setSwitch("bob", "followedNewRoute", true);
    seed("favorites/cyril_w1", {{"userId", "cyril"}, {"wallId", "w1"}});
    seed("follows/bob_alice", {{"followerId", "bob"}, {"followedId", "alice"}});
    // Cyril both pinned the wall and follows Alice, so he has two reasons to hear of the route. He
    // must end up with a single notification, of the wall kind.
    seed("follows/cyril_alice", {{"followerId", "cyril"}, {"followedId", "alice"}});
    drainEvents();
    // The route is created hidden, so the later change to visible, not the creation, is what makes
    // it news.
    seed("walls/w1/routes/r2", {{"name", "Slab"}, {"grade", "5"}, {"creatorId", "alice"}, {"wallId", "w1"}, {"hidden", true}});
    drainEvents();
    EXPECT_TRUE(notificationsOf("wanda").isEmpty());  // hidden routes are nobody's news
    server().commit({Write::set("walls/w1/routes/r2", ValueMap{{"hidden", false}}, firestore::SetOptions::merge())},
                    firestore::embedded::Auth::server());
    drainEvents();
    EXPECT_EQ(typesOf("wanda"), QStringList({"my_wall_new_route"}));
    EXPECT_EQ(typesOf("cyril"), QStringList({"wall_new_route"}));
    EXPECT_EQ(typesOf("bob"), QStringList({"followed_new_route"}));
    // Alice created the route, so she is the actor and hears nothing.
    EXPECT_TRUE(notificationsOf("alice").isEmpty());
}

TEST_F(NotificationsJobTest, coAuthorsMeetupsAndCompetitionsNameTheirNewPeople)
{
    // The merge adds the co-author and leaves the route's creator, name and wall in place. The
    // notification then names Alice, the route's creator, as its sender.
    server().commit({Write::set("walls/w1/routes/r1", ValueMap{{"coAuthorIds", firestore::ValueList{Value("bob")}}},
                                firestore::SetOptions::merge())},
                    firestore::embedded::Auth::server());
    drainEvents();
    const ValueMap coAuthor = notificationsOf("bob").value("coauthor_w1_r1");
    EXPECT_EQ(coAuthor.value("type"), Value("coauthor_added"));
    EXPECT_EQ(coAuthor.value("fromName"), Value("Alice"));

    setSwitch("cyril", "followedInvite", true);
    seed("follows/cyril_alice", {{"followerId", "cyril"}, {"followedId", "alice"}});
    seed("invites/alice_1", {{"ownerId", "alice"}, {"ownerName", "Alice"}, {"place", "Boulder Bar"}, {"visibility", "public"}});
    drainEvents();
    const ValueMap invite = notificationsOf("cyril").value("invite_alice_1");
    EXPECT_EQ(invite.value("type"), Value("followed_invite"));
    EXPECT_EQ(invite.value("place"), Value("Boulder Bar"));
    EXPECT_EQ(invite.value("inviteId"), Value("alice_1"));

    seed("competitions/c1", {{"creatorId", "alice"}, {"name", "Winter Cup"},
                             {"coAuthorIds", firestore::ValueList{Value("bob")}},
                             {"spectatorIds", firestore::ValueList{Value("cyril")}}});
    drainEvents();
    // One competition tells two people under different ids: compcoauthor_c1 for the co-author and
    // compwatch_c1 for the spectator.
    EXPECT_EQ(notificationsOf("bob").value("compcoauthor_c1").value("compName"), Value("Winter Cup"));
    EXPECT_EQ(notificationsOf("cyril").value("compwatch_c1").value("type"), Value("comp_spectator_added"));
    EXPECT_EQ(notificationsOf("cyril").value("compwatch_c1").value("competitionId"), Value("c1"));
}

}  // namespace
}  // namespace vrex::testing

namespace vrex::testing {
namespace {

TEST_F(NotificationsJobTest, followersHearOfAFlashOrAHardSendOnAPinnedWallAndClimbersOfTheirOwnMilestones)
{
    // Cyril and Dana get the same follow and the same switches. The pinned wall added next is the
    // only difference, so it alone explains why Cyril hears of the flash and Dana does not.
    for (const char* follower : {"cyril", "dana"}) {
        seed(QStringLiteral("follows/%1_bob").arg(follower), {{"followerId", follower}, {"followedId", "bob"}});
        setSwitch(follower, "friendFlash", true);
        setSwitch(follower, "friendHard", true);
    }
    seed("favorites/cyril_w1", {{"userId", "cyril"}, {"wallId", "w1"}});  // Dana pinned no wall
    setSwitch("bob", "mySendMilestone", true);
    // Nine earlier sends on other routes bring Bob to one short of ten. They name no wall.
    for (int i = 0; i < 9; ++i) seed(QStringLiteral("userRouteStats/bob_old%1").arg(i), {{"uid", "bob"}, {"routeId", QStringLiteral("old%1").arg(i)}, {"sent", true}});
    drainEvents();
    sendRecord("bob", 0);  // his tenth send, a flash
    const ValueMap flash = notificationsOf("cyril").value("friend_bob_r1");
    EXPECT_EQ(flash.value("type"), Value("friend_sent"));
    EXPECT_EQ(flash.value("attempts"), Value(std::int64_t{0}));
    EXPECT_TRUE(notificationsOf("dana").isEmpty());
    // The milestone is part of the id, so 10 appears both there and in count.
    const ValueMap own = notificationsOf("bob").value("mysends_userRouteStats_10");
    EXPECT_EQ(own.value("type"), Value("my_send_milestone"));
    EXPECT_EQ(own.value("count"), Value(std::int64_t{10}));

    // Two tries are no hard send; six are.
    seed("favorites/dana_w1", {{"userId", "dana"}, {"wallId", "w1"}});
    seed("follows/dana_cyril", {{"followerId", "dana"}, {"followedId", "cyril"}});
    drainEvents();
    // Dana now pins the wall and follows Cyril, so the only reason left for silence is that two
    // attempts are neither a flash nor a hard send.
    sendRecord("cyril", 2);
    EXPECT_FALSE(notificationsOf("dana").contains("friend_cyril_r1"));
    // The send is taken back first, so that the record with six attempts is again a change from
    // unsent to sent. The two values only bracket the limit for a hard send: it lies above 2 and
    // at or below 6.
    sendRecord("cyril", 2, false);
    sendRecord("cyril", 6);
    EXPECT_EQ(notificationsOf("dana").value("friend_cyril_r1").value("attempts"), Value(std::int64_t{6}));
}

TEST_F(NotificationsJobTest, theAuthorHearsOfTheRoutesHundredthTryOnce)
{
    // Nine climbers with ten tries each give 90. None of these records is marked sent, so no send
    // notification can disturb the counts.
    for (int i = 0; i < 9; ++i)
        seed(QStringLiteral("userRouteStats/c%1_r1").arg(i), {{"uid", QStringLiteral("c%1").arg(i)}, {"routeId", "r1"}, {"wallId", "w1"}, {"attempts", 10}});
    // The 500 imported tries must not count, because triesUnknown is set. If they did, the total
    // would already be far past 100 and the 99 below could not be reached.
    seed("userRouteStats/imported_r1", {{"uid", "imported"}, {"routeId", "r1"}, {"wallId", "w1"}, {"attempts", 500}, {"triesUnknown", true}});
    drainEvents();
    sendRecord("bob", 9, false);
    EXPECT_TRUE(notificationsOf("alice").isEmpty());  // 99 tries
    // Bob's record goes from 9 to 11, so the total moves from 99 to 101 and passes 100 without
    // ever equalling it. The notification still reports the milestone, 100, not the total.
    sendRecord("bob", 11, false);
    const ValueMap tries = notificationsOf("alice").value("tries_r1_100");
    EXPECT_EQ(tries.value("type"), Value("my_route_try_milestone"));
    EXPECT_EQ(tries.value("count"), Value(std::int64_t{100}));
    // The total falls back to 99 and then rises to 102, crossing 100 a second time. Alice must
    // still have just the one notification.
    sendRecord("bob", 9, false);
    sendRecord("bob", 12, false);
    EXPECT_EQ(notificationsOf("alice").size(), 1);
}

}  // namespace
}  // namespace vrex::testing
