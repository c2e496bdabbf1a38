// The friend handshake on the embedded backend: the scanner writes a scan, the backend answers it.
#include "tests/platform/backend/jobs/JobsFixture.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::FieldValue;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueMap;

const QString kOldCode = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kNewCode = QStringLiteral("fedcba9876543210fedcba9876543210");

class FriendScanJobTest : public JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        bob = signInAs(QStringLiteral("bob"));
        alice = signInAs(QStringLiteral("alice"));
        seed("users/" + bob, {{"displayName", "Bob Novák"}, {"photoUrl", "https://example.com/bob.jpg"}});
        seed("users/" + alice, {{"displayName", " Alice "}, {"photoUrl", "  "}});
        storeCode(bob, kOldCode);
        signInAs(QStringLiteral("alice"));
    }

    // The owner stores a code as the app does: a plain set of code and time, signed in as the owner.
    void storeCode(const QString& owner, const QString& code)
    {
        signInAs(owner == bob ? QStringLiteral("bob") : QStringLiteral("alice"));
        awaitTask(db().doc("friendCodes/" + owner).set(ValueMap{{"code", code}, {"updatedAt", FieldValue::serverTimestamp()}}));
    }

    // The signed-in scanner asks, and the backend's answer is awaited.
    ValueMap scan(const QString& scanner, const QString& owner, const QString& code)
    {
        const QString path = "friendScans/" + scanner + "_" + owner;
        awaitTask(db().doc(path).set(ValueMap{{"scannerId", scanner},
                                              {"ownerId", owner},
                                              {"code", code},
                                              {"createdAt", FieldValue::serverTimestamp()}}));
        EXPECT_TRUE(runUntil([&] { return stored(path) && !stored(path)->value("status").isNull(); }));
        return stored(path).value_or(ValueMap{});
    }

    bool follows(const QString& follower, const QString& followed)
    {
        return stored("follows/" + follower + "_" + followed).has_value();
    }

    QString alice;
    QString bob;
};

TEST_F(FriendScanJobTest, aValidCodeMakesFriendsAndTellsBothSides)
{
    const ValueMap answer = scan(alice, bob, kOldCode);

    EXPECT_EQ(answer.value("status"), Value("ok"));
    EXPECT_EQ(answer.value("ownerName"), Value("Bob Novák"));
    EXPECT_EQ(answer.value("ownerPhotoUrl"), Value("https://example.com/bob.jpg"));
    EXPECT_EQ(stored("follows/" + alice + "_" + bob),
              (ValueMap{{"followerId", alice}, {"followedId", bob}, {"createdAt", now()}}));
    EXPECT_EQ(stored("follows/" + bob + "_" + alice),
              (ValueMap{{"followerId", bob}, {"followedId", alice}, {"createdAt", now()}}));
    // The owner learns who redeemed the code; the blank photo is no photo, the name is trimmed.
    const ValueMap codes = stored("friendCodes/" + bob).value();
    EXPECT_EQ(codes.value("code"), Value(kOldCode));
    EXPECT_EQ(codes.value("lastFriend"), Value(ValueMap{{"uid", alice}, {"name", "Alice"}, {"photoUrl", Value()}, {"at", now()}}));
    EXPECT_FALSE(stored("friendCodes/" + alice).has_value());

    // The scanner reads the answer and removes the scan, as the app does after it.
    const auto snapshot = awaitTask(db().doc("friendScans/" + alice + "_" + bob).get());
    EXPECT_EQ(snapshot.get("status"), Value("ok"));
    awaitTask(db().doc("friendScans/" + alice + "_" + bob).remove());
    EXPECT_FALSE(stored("friendScans/" + alice + "_" + bob));

    // The owner later renews the code: the notice goes with the old document, which the rules allow.
    storeCode(bob, kNewCode);
    EXPECT_FALSE(stored("friendCodes/" + bob)->contains("lastFriend"));
}

TEST_F(FriendScanJobTest, aRenewedCodeMakesTheOldLinkInvalid)
{
    storeCode(bob, kNewCode);
    signInAs(QStringLiteral("alice"));
    const ValueMap answer = scan(alice, bob, kOldCode);

    // Nothing about the owner is given away for a wrong code, and nobody follows anybody.
    EXPECT_EQ(answer, (ValueMap{{"scannerId", alice}, {"ownerId", bob}, {"code", kOldCode}, {"createdAt", now()}, {"status", "invalid"}}));
    EXPECT_FALSE(follows(alice, bob));
    EXPECT_FALSE(follows(bob, alice));
    EXPECT_FALSE(stored("friendCodes/" + bob)->contains("lastFriend"));

    // The new code works.
    EXPECT_EQ(scan(alice, bob, kNewCode).value("status"), Value("ok"));
}

TEST_F(FriendScanJobTest, codesThatDifferOnlySlightlyOrAreMissingAreInvalid)
{
    QString almost = kOldCode;
    almost.back() = QLatin1Char('0');
    EXPECT_EQ(scan(alice, bob, almost).value("status"), Value("invalid"));
    EXPECT_EQ(scan(alice, bob, kOldCode.toUpper()).value("status"), Value("invalid"));
    EXPECT_EQ(scan(alice, bob, kOldCode + "00").value("status"), Value("invalid"));

    // Requests the rules would refuse from a client, written by hand: no code, ids that disagree.
    const std::vector<std::pair<QString, ValueMap>> forged{
        {"friendScans/" + alice + "_" + bob, {{"scannerId", alice}, {"ownerId", bob}}},
        {"friendScans/" + alice + "_" + bob, {{"scannerId", alice}, {"ownerId", bob}, {"code", 42}}},
        {"friendScans/carol_" + bob, {{"scannerId", alice}, {"ownerId", bob}, {"code", kOldCode}}},
    };
    for (const auto& [path, request] : forged) {
        SCOPED_TRACE(path.toStdString());
        seed(path, request);
        ASSERT_TRUE(runUntil([&] { return !stored(path)->value("status").isNull(); }));
        EXPECT_EQ(stored(path)->value("status"), Value("invalid"));
    }
    // An owner without a code at all.
    const QString carol = signInAs(QStringLiteral("carol"));
    seed("users/" + carol, {{"displayName", "Carol"}});
    signInAs(QStringLiteral("alice"));
    EXPECT_EQ(scan(alice, carol, kOldCode).value("status"), Value("invalid"));
    EXPECT_FALSE(follows(alice, bob));
    EXPECT_FALSE(follows(alice, carol));
}

TEST_F(FriendScanJobTest, anOwnerWhoseAccountIsGoneIsInvalid)
{
    server().commit({firestore::Write::remove("users/" + bob)}, firestore::embedded::Auth::server());
    EXPECT_EQ(scan(alice, bob, kOldCode).value("status"), Value("invalid"));
    EXPECT_FALSE(follows(alice, bob));
}

TEST_F(FriendScanJobTest, scanningOnesOwnCodeIsSelf)
{
    storeCode(alice, kNewCode);
    signInAs(QStringLiteral("alice"));
    const ValueMap answer = scan(alice, alice, kNewCode);
    EXPECT_EQ(answer.value("status"), Value("self"));
    EXPECT_FALSE(answer.contains("ownerName"));
    EXPECT_FALSE(follows(alice, alice));
    EXPECT_FALSE(stored("friendCodes/" + alice)->contains("lastFriend"));
}

TEST_F(FriendScanJobTest, aBlockEitherWayIsBanned)
{
    struct Case {
        const char* name;
        bool aliceBlocksBob;
    };
    for (const Case& c : {Case{"the scanner blocks the owner", true}, Case{"the owner blocks the scanner", false}}) {
        SCOPED_TRACE(c.name);
        const QString block = c.aliceBlocksBob ? "users/" + alice + "/blocks/" + bob : "users/" + bob + "/blocks/" + alice;
        seed(block, {{"createdAt", now()}});
        const ValueMap answer = scan(alice, bob, kOldCode);
        EXPECT_EQ(answer.value("status"), Value("banned"));
        EXPECT_FALSE(answer.contains("ownerName"));
        EXPECT_FALSE(follows(alice, bob));
        EXPECT_FALSE(follows(bob, alice));
        EXPECT_FALSE(stored("friendCodes/" + bob)->contains("lastFriend"));
        server().commit({firestore::Write::remove(block)}, firestore::embedded::Auth::server());
    }
}

TEST_F(FriendScanJobTest, anAnsweredScanIsNotAnsweredAgain)
{
    // An answer already there (a stale one, say) is left as it is, and nothing else happens.
    seed("friendScans/" + alice + "_" + bob,
         {{"scannerId", alice}, {"ownerId", bob}, {"code", kOldCode}, {"createdAt", now()}, {"status", "invalid"}});
    const std::int64_t version = versionOf("friendScans/" + alice + "_" + bob);
    drainEvents();
    EXPECT_EQ(versionOf("friendScans/" + alice + "_" + bob), version);
    EXPECT_EQ(stored("friendScans/" + alice + "_" + bob)->value("status"), Value("invalid"));
    EXPECT_FALSE(follows(alice, bob));

    // The job's own answer starts the job again, which leaves it alone too.
    scan(alice, bob, kOldCode);
    const std::int64_t answered = versionOf("friendScans/" + alice + "_" + bob);
    drainEvents();
    EXPECT_EQ(versionOf("friendScans/" + alice + "_" + bob), answered);
}

TEST_F(FriendScanJobTest, aScanRemovedBeforeTheJobRunsIsNotAnswered)
{
    // The scanner gave up at once: write and delete in one turn of the database thread, before the
    // job's turn comes.
    const QString path = "friendScans/" + alice + "_" + bob;
    const firestore::Write request =
        firestore::Write::set(path, {{"scannerId", alice}, {"ownerId", bob}, {"code", kOldCode}, {"createdAt", now()}});
    auto writeThenRemove = [path, request](firestore::embedded::EmbeddedBackend& backend) {
        backend.commit({request}, firestore::embedded::Auth::server());
        backend.commit({firestore::Write::remove(path)}, firestore::embedded::Auth::server());
    };
    awaitTask(server().run(std::move(writeThenRemove)));
    drainEvents();
    EXPECT_FALSE(stored(path).has_value());
    EXPECT_FALSE(follows(alice, bob));
}

TEST_F(FriendScanJobTest, existingFollowsKeepTheirTimeAndFriendsCanScanAgain)
{
    const Timestamp earlier{1700000000, 0};
    seed("follows/" + alice + "_" + bob, {{"followerId", alice}, {"followedId", bob}, {"createdAt", earlier}});
    clock.advance(std::chrono::hours(1));
    EXPECT_EQ(scan(alice, bob, kOldCode).value("status"), Value("ok"));
    EXPECT_EQ(stored("follows/" + alice + "_" + bob)->value("createdAt"), Value(earlier));
    EXPECT_EQ(stored("follows/" + bob + "_" + alice)->value("createdAt"), Value(now()));

    // A second scan (the old answer replaced by a new request) is answered afresh.
    clock.advance(std::chrono::minutes(5));
    EXPECT_EQ(scan(alice, bob, kOldCode).value("status"), Value("ok"));
    EXPECT_EQ(stored("friendCodes/" + bob)->value("lastFriend")["at"], Value(now()));
}

TEST_F(FriendScanJobTest, theCodeNeverReachesTheLog)
{
    // Every category at every level, so a message added later anywhere on the way is seen too.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    scan(alice, bob, kOldCode);
    scan(alice, bob, kNewCode);
    seed("friendScans/" + alice + "_" + bob, {{"scannerId", alice}, {"ownerId", bob}, {"code", kOldCode}});
    drainEvents();
    QLoggingCategory::setFilterRules(QString());
    for (const QString& message : logged()) {
        EXPECT_FALSE(message.contains(kOldCode)) << message.toStdString();
        EXPECT_FALSE(message.contains(kNewCode)) << message.toStdString();
    }
}

}  // namespace
}  // namespace vrex::testing
