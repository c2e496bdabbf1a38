// The app's access rules enforced by the embedded engine, backend jobs, and per-user write queues.
#include "platform/backend/rules/AppRules.h"
#include "platform/firestore/embedded/AppDatabase.h"
#include "platform/links/RouteLinks.h"
#include "tests/platform/firestore/FirestoreFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <atomic>

using namespace vrex::firestore;
using namespace vrex::firestore::testing;

namespace {

using Op = FilterOperator;

// Runs each test against the app's real rules with alice signed in on the main client. Tests
// switch users through main_.signIn, and passing nullopt signs out.
class AccessTest : public FirestoreTest {
protected:
    AccessTest() : FirestoreTest(vrex::backend::rules::appRules()) { main_.signIn(QStringLiteral("alice")); }
};

TEST_F(AccessTest, aUserCannotChangeAnotherUsersDocuments)
{
    VREX_EMBEDDED_ONLY("a local view of pending writes");
    awaitTask(db().doc(QStringLiteral("users/alice")).set({{"displayName", "Alice"}}));

    const auto bob = db().doc(QStringLiteral("users/bob"));
    Recorder<DocumentSnapshot> recorder(bob.snapshots());
    // The first event reports that the document does not exist yet.
    ASSERT_TRUE(recorder.waitFor(1));
    // Left unawaited so that the local view can be observed before the refusal arrives.
    auto write = bob.set({{"displayName", "Mallory"}});
    ASSERT_TRUE(recorder.waitFor(2));  // applied locally first, as the hosted client does
    EXPECT_EQ(codeOf([&] { awaitTask(std::move(write)); }), ErrorCode::PermissionDenied);
    ASSERT_TRUE(runUntil([&] { return !recorder.last().exists(); }));  // then rolled back
    // Looks past the client's local view, to show that the refused write was not stored either.
    EXPECT_FALSE(stored(bob.path()));

    // Profiles are readable by signed-in users, writable by their owner only.
    Client bobClient = client(QStringLiteral("bob"));
    // Bob creates his own document, so the update and the delete below are refused for ownership
    // and not because the document is missing.
    awaitTask(bobClient.db.doc(bob.path()).set({{"displayName", "Bob"}}));
    EXPECT_EQ(awaitTask(bob.get()).get("displayName"), Value("Bob"));
    EXPECT_EQ(codeOf([&] { awaitTask(bob.update(ValueMap{{"isOnline", true}})); }), ErrorCode::PermissionDenied);
    EXPECT_EQ(codeOf([&] { awaitTask(bob.remove()); }), ErrorCode::PermissionDenied);

    // Signed out, even alice's own document is closed to writing, and profiles can no longer be
    // read.
    main_.signIn(std::nullopt);
    EXPECT_EQ(codeOf([&] { awaitTask(db().doc(QStringLiteral("users/alice")).update(ValueMap{{"isOnline", false}})); }),
              ErrorCode::PermissionDenied);
    EXPECT_EQ(codeOf([&] { awaitTask(bob.get()); }), ErrorCode::PermissionDenied);
}

// One attempted write by alice and whether the rules accept it. The merge flag chooses between
// merging into the document and replacing it.
struct WriteRuleCase {
    const char* name;
    QString path;
    ValueMap data;
    bool merge;
    bool allowed;
};

TEST_F(AccessTest, foundationCollectionsTakeOnlyTheirOwnersWrites)
{
    // Order matters, because the rows share one database and accepted writes stay in it. An
    // analytics batch can be created but not written again, while a crash report or push test may
    // be replaced. For batches and reports, both the id prefix and the uid field must name the
    // signed-in user: alice_kx1ac with uid bob fails on the field, bob_kx1ab with uid alice on the
    // id.
    const std::vector<WriteRuleCase> cases{
        {"own analytics batch", "analyticsBatches/alice_kx1ab", {{"uid", "alice"}, {"events", ValueList{}}}, false, true},
        {"the same batch again", "analyticsBatches/alice_kx1ab", {{"uid", "alice"}, {"events", ValueList{}}}, false, false},
        {"a batch under another uid", "analyticsBatches/bob_kx1ab", {{"uid", "alice"}}, false, false},
        {"a batch claiming another user", "analyticsBatches/alice_kx1ac", {{"uid", "bob"}}, false, false},
        {"own crash report", "crashReports/alice_f00_2026-01-01", {{"uid", "alice"}}, false, true},
        {"the day's report replaced", "crashReports/alice_f00_2026-01-01", {{"uid", "alice"}, {"n", 2}}, false, true},
        {"a report under another uid", "crashReports/bob_f00_20260101", {{"uid", "alice"}}, false, false},
        {"a report claiming another user", "crashReports/alice_f01_20260101", {{"uid", "bob"}}, false, false},
        {"own rate-limit stamp", "rateLimits/alice", {{"comment", FieldValue::serverTimestamp()}}, true, true},
        {"another user's stamp", "rateLimits/bob", {{"comment", FieldValue::serverTimestamp()}}, true, false},
        {"own push test", "pushTests/alice", {{"createdAt", FieldValue::serverTimestamp()}}, false, true},
        {"own push test again", "pushTests/alice", {{"createdAt", FieldValue::serverTimestamp()}}, false, true},
        {"own preferences", "userPrefs/alice", {{"display", ValueMap{{"theme", "dark"}}}}, true, true},
        {"another user's preferences", "userPrefs/bob", {{"display", ValueMap{{"theme", "dark"}}}}, true, false},
        {"remote configuration", "config/app_version", {{"minimumVersion", "9.9.9"}}, false, false},
        {"a short link", "shortLinks/" + vrex::links::routeShortSlug("r1", "w1"),
         {{"wallId", "w1"}, {"routeId", "r1"}, {"updatedAt", FieldValue::serverTimestamp()}}, true, true},
        {"a short link without ids", "shortLinks/bacedifoga", {{"routeName", "x"}}, true, false},
        {"a collection without rules", "somethingNew/x", {{"a", 1}}, false, false},
    };
    for (const WriteRuleCase& testCase : cases) {
        // Names the row in any failure reported inside the loop, including one raised by a helper.
        SCOPED_TRACE(testCase.name);
        auto write = db().doc(testCase.path).set(testCase.data, testCase.merge ? SetOptions::merge() : SetOptions());
        if (testCase.allowed) {
            awaitTask(std::move(write));
        } else {
            // The refusal surfaces when the task is awaited, so the await has to sit inside
            // codeOf.
            EXPECT_EQ(codeOf([&] { awaitTask(std::move(write)); }), ErrorCode::PermissionDenied);
        }
    }
}

TEST_F(AccessTest, readsFollowTheRulesToo)
{
    // Seeded with server rights, because the rules refuse alice some of these writes, such as
    // those to config.
    backend_->commit({Write::set(QStringLiteral("config/app_version"), {{"latestVersion", "1.13.0"}}),
                      Write::set(QStringLiteral("userRouteStats/alice_r1"), {{"uid", "alice"}, {"sent", true}}),
                      Write::set(QStringLiteral("userRouteStats/bob_r1"), {{"uid", "bob"}, {"sent", true}}),
                      Write::set(QStringLiteral("follows/bob_alice"), {{"followerId", "bob"}, {"followedId", "alice"}})},
                     embedded::Auth::server());

    EXPECT_EQ(awaitTask(db().doc(QStringLiteral("config/app_version")).get()).get("latestVersion"), Value("1.13.0"));
    const auto stats = db().collection(QStringLiteral("userRouteStats"));
    // The uid filter is what makes this query acceptable. Without it the whole query is refused,
    // rather than being cut down to the documents alice may read.
    EXPECT_EQ(idsOf(awaitTask(stats.where("uid", Op::Equal, "alice").get())), (QStringList{"alice_r1"}));
    EXPECT_EQ(codeOf([&] { awaitTask(stats.get()); }), ErrorCode::PermissionDenied);
    // Another person's ascents show on their public profile, one person at a time.
    EXPECT_EQ(idsOf(awaitTask(stats.where("uid", Op::Equal, "bob").get())), (QStringList{"bob_r1"}));
    EXPECT_EQ(codeOf([&] { awaitTask(db().doc(QStringLiteral("userPrefs/bob")).get()); }), ErrorCode::PermissionDenied);
    const auto follows = db().collection(QStringLiteral("follows"));
    // Alice is the followed side here, so this and the delete below exercise the end that did not
    // create the follow.
    EXPECT_EQ(idsOf(awaitTask(follows.where("followedId", Op::Equal, "alice").get())), (QStringList{"bob_alice"}));
    // Either end of a follow may delete it; the account deletion relies on that.
    awaitTask(follows.doc(QStringLiteral("bob_alice")).remove());
    EXPECT_FALSE(stored(QStringLiteral("follows/bob_alice")));

    // The release state is for signed-in users only.
    main_.signIn(std::nullopt);
    EXPECT_EQ(codeOf([&] { awaitTask(db().doc(QStringLiteral("config/app_version")).get()); }), ErrorCode::PermissionDenied);
}

TEST_F(AccessTest, aRefusedListenerGetsOneErrorAndEnds)
{
    // Alice may not read this document, so the stream must end with an error and without a single
    // snapshot.
    Recorder<DocumentSnapshot> others(db().doc(QStringLiteral("userPrefs/bob")).snapshots());
    ASSERT_TRUE(runUntil([&] { return others.done; }));
    ASSERT_EQ(others.errors.size(), 1u);
    EXPECT_EQ(codeOf(others.errors.front()), ErrorCode::PermissionDenied);
    EXPECT_TRUE(others.events.empty());

    // Signing out ends a listener on the user's own preferences the same way.
    Recorder<DocumentSnapshot> own(db().doc(QStringLiteral("userPrefs/alice")).snapshots());
    // Waits until the listener has delivered its first snapshot, so that the sign-out hits a
    // running listener and not one still starting.
    ASSERT_TRUE(own.waitFor(1));
    main_.signIn(std::nullopt);
    ASSERT_TRUE(runUntil([&] { return own.done; }));
    ASSERT_EQ(own.errors.size(), 1u);
    EXPECT_EQ(codeOf(own.errors.front()), ErrorCode::PermissionDenied);
}

TEST_F(AccessTest, backendJobsRunAfterCommitsWithServerPrivileges)
{
    // Jobs run on the database thread; the test reads what they saw once they have finished.
    std::vector<embedded::TriggerEvent> seen;
    // Shared between the database thread, which increments it, and the test, which polls it. Each
    // job appends to seen before incrementing, so once the test has read the new count, the
    // matching entry is complete and can be read without a lock.
    std::atomic<std::size_t> jobsRun = 0;
    // The job's own commit goes to userCounters, which this pattern does not match, so it does not
    // trigger itself again.
    backend_->onDocumentWritten(QStringLiteral("users/{uid}"), [&](EmbeddedBackend& server, const embedded::TriggerEvent& event) {
        seen.push_back(event);
        ++jobsRun;
        // Users may not write counters of others; the backend may.
        server.commit({Write::set(QStringLiteral("userCounters/") + event.params.value(QStringLiteral("uid")),
                                  {{"profileWrites", FieldValue::increment(std::int64_t{1})}}, SetOptions::merge())},
                      embedded::Auth::server());
    });
    const auto alice = db().doc(QStringLiteral("users/alice"));
    // Commits and reads the counter within one piece of work on the database thread. A job run
    // inside the commit would already have raised the count to 1. The references stay valid
    // because the test awaits the result before leaving the scope.
    auto commitThenCount = [&alice, &jobsRun](EmbeddedBackend& server) {
        server.commit({Write::set(alice.path(), {{"displayName", "Alice"}})}, embedded::Auth::user(QStringLiteral("alice")));
        return jobsRun.load();
    };
    // Jobs run after the commit has been answered, never inside it.
    EXPECT_EQ(awaitTask(backend_->run(std::move(commitThenCount))), 0u);
    // Has to succeed before seen[0] is touched, as the vector is empty until the first job has
    // run.
    ASSERT_TRUE(runUntil([&] { return jobsRun == 1; }));
    EXPECT_EQ(seen[0].path, QStringLiteral("users/alice"));
    // A null before marks a creation. For the deletion further down it is after that is null,
    // while before still holds the old data.
    EXPECT_EQ(seen[0].before, nullptr);
    EXPECT_EQ(seen[0].after->value(QStringLiteral("displayName")), Value("Alice"));

    awaitTask(alice.remove());
    ASSERT_TRUE(runUntil([&] { return jobsRun == 2; }));
    EXPECT_EQ(seen[1].after, nullptr);
    EXPECT_EQ(seen[1].before->value(QStringLiteral("displayName")), Value("Alice"));
    // The job raises jobsRun before it commits the counter, so a count of 2 does not yet mean the
    // counter is stored. Waiting for the stored value closes that gap: creation and deletion add 1
    // each, giving 2. The has_value test comes first so that an absent document is not
    // dereferenced.
    ASSERT_TRUE(runUntil([&] { return stored(QStringLiteral("userCounters/alice")).has_value() &&
                                      stored(QStringLiteral("userCounters/alice"))->value(QStringLiteral("profileWrites")) == Value(2); }));
}

TEST_F(AccessTest, pendingWritesBelongToTheUserWhoMadeThem)
{
    VREX_EMBEDDED_ONLY("writes pending offline");
    const auto profile = db().doc(QStringLiteral("users/alice"));
    // With the network off, the next write stays queued and shows up in the local view alone.
    awaitTask(db().disableNetwork());
    // Not awaited here, since it cannot complete until the network is back and alice is signed in.
    auto write = profile.set({{"displayName", "Alice"}});
    EXPECT_TRUE(awaitTask(profile.get()).exists());

    main_.signIn(QStringLiteral("bob"));
    EXPECT_FALSE(awaitTask(profile.get()).exists());  // not in bob's view
    awaitTask(db().enableNetwork());
    // Lets the events that enabling the network set off run first. Without this, the check that
    // nothing was sent could pass merely because nothing had had a chance to happen.
    drainEvents();
    EXPECT_FALSE(write.isReady());  // not sent with bob's credentials
    EXPECT_FALSE(stored(profile.path()));

    main_.signIn(QStringLiteral("alice"));
    // Alice's return releases her queued write, and the same task that was pending all along now
    // completes.
    awaitTask(std::move(write));
    EXPECT_EQ(stored(profile.path())->value(QStringLiteral("displayName")), Value("Alice"));
}

TEST(AppDatabase, opensItsFileInTheDataFolderWithTheAppRules)
{
    vrex::testing::TemporaryDir dir;
    // Neither level of this path exists yet, so opening the database has to create the folders.
    const QString folder = dir.filePath(QStringLiteral("data/vrex"));
    // The callback tells the database who is signed in, here a fixed alice. That is why the write
    // to her own profile passes and the one to bob's is refused.
    auto database = embedded::openAppDatabase(folder, [] { return std::optional<QString>(QStringLiteral("alice")); });
    awaitTask(database.firestore.doc(QStringLiteral("users/alice")).set({{"displayName", "Alice"}}));
    EXPECT_EQ(codeOf([&] { awaitTask(database.firestore.doc(QStringLiteral("users/bob")).set({{"displayName", "B"}})); }),
              ErrorCode::PermissionDenied);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("documents.sqlite"))));
}

}  // namespace
