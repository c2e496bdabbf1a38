// The friend code store and the redeem handshake against the embedded backend with its rules and
// its friend-scan job: two users signed in in turn, the app clock under the test's hand.
#include "platform/firestore/Snapshots.h"
#include "tests/app/core/social/friends/FriendsFixture.h"

#include <QLoggingCategory>
#include <QRegularExpression>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Exercises the repository of FriendsBackendTest for two accounts on one embedded backend: making
// a code, redeeming it, and watching for the notice. Only one of the two is signed in at a time,
// so the order matters. SetUp leaves the owner signed in, a redeem test takes the code then,
// switches with becomeScanner, and goes back with becomeOwner if it reads the notice. Outcomes are
// checked on the returned result, on the stored documents and on the recorded events.
class FriendRedeemTest : public FriendsBackendTest {
protected:
    // The owner's code, made while the owner is signed in; then the scanner is signed in.
    QString ownerCode(bool renew = false) { return awaitTask(repository->myCode(owner, renew)); }
    void becomeScanner()
    {
        signOut();
        const QString uid = signInAs(QStringLiteral("2"));
        // Signing in again must give the uid recorded in SetUp, because the document paths in the
        // tests are built from it. A failed ASSERT here leaves only this helper; the calling test
        // runs on.
        ASSERT_EQ(uid, scanner);
    }
    void becomeOwner()
    {
        signOut();
        ASSERT_EQ(signInAs(QStringLiteral("1")), owner);
    }

    void SetUp() override
    {
        FriendsBackendTest::SetUp();
        // Both accounts get their user records here. The owner signs in last, so a test starts in
        // the owner's session, which ownerCode needs.
        scanner = signInWithRecord(QStringLiteral("2"), QStringLiteral("Petr"));
        signOut();
        owner = signInWithRecord(QStringLiteral("1"), QStringLiteral("Eva Nováková"), QStringLiteral("https://example.com/eva.jpg"));
    }

    QString owner;
    QString scanner;
};

TEST_F(FriendRedeemTest, aStoredCodeIsKeptAndAShortOrMissingOneReplaced)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    // None stored: a new one, stored with its time.
    const QString first = ownerCode();
    EXPECT_TRUE(hex.match(first).hasMatch());
    // The local variable hides the inherited function of the same name, even inside its own
    // initializer, so the call needs this->.
    std::optional<ValueMap> stored = this->stored(QStringLiteral("friendCodes/") + owner);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value(QStringLiteral("code")), Value(first));
    EXPECT_TRUE(stored->value(QStringLiteral("updatedAt")).getIf<firestore::Timestamp>());
    // Shown again: the same code.
    EXPECT_EQ(ownerCode(), first);
    // A stored code of 15 characters is replaced; one of 16 is kept.
    seed(QStringLiteral("friendCodes/") + owner, {{QStringLiteral("code"), QStringLiteral("abcdefghijklmno")}});
    // The seeded 15 characters run up to "o" and can't match the hex pattern, so a match proves
    // that a new code was made.
    const QString replaced = ownerCode();
    EXPECT_TRUE(hex.match(replaced).hasMatch());
    seed(QStringLiteral("friendCodes/") + owner, {{QStringLiteral("code"), QStringLiteral("abcdefghijklmnop")}});
    // This code has letters past "f" and would fail the hex pattern too, yet it is kept. The
    // pattern describes new codes and is no condition for stored ones.
    EXPECT_EQ(ownerCode(), QStringLiteral("abcdefghijklmnop"));
    // Renewing writes a new one even over a good one.
    const QString renewed = ownerCode(true);
    EXPECT_NE(renewed, QStringLiteral("abcdefghijklmnop"));
    EXPECT_EQ(this->stored(QStringLiteral("friendCodes/") + owner)->value(QStringLiteral("code")), Value(renewed));
}

TEST_F(FriendRedeemTest, aValidLinkMakesTheTwoFriendsAndTellsTheOwner)
{
    const QString code = ownerCode();
    becomeScanner();
    const FriendScanResult result = awaitTask(repository->redeem(code, owner, scanner));
    EXPECT_EQ(result.status, FriendScanStatus::ok);
    EXPECT_EQ(result.ownerName, QStringLiteral("Eva Nováková"));
    EXPECT_EQ(result.ownerPhotoUrl, std::optional<QString>(QStringLiteral("https://example.com/eva.jpg")));
    // Both follows, the owner's notice, no scan left behind.
    EXPECT_TRUE(exists(QStringLiteral("follows/") + scanner + QLatin1Char('_') + owner));
    // Only the scanner was signed in during the redeem, yet the owner's follow exists as well: one
    // scan makes both directions.
    EXPECT_TRUE(exists(QStringLiteral("follows/") + owner + QLatin1Char('_') + scanner));
    const std::optional<ValueMap> codes = stored(QStringLiteral("friendCodes/") + owner);
    ASSERT_TRUE(codes);
    const ValueMap* last = codes->value(QStringLiteral("lastFriend")).toMap();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->value(QStringLiteral("uid")), Value(scanner));
    EXPECT_FALSE(exists(FriendQrRepository::scanPath(scanner, owner)));
    // One analytics event, which carries no code.
    EXPECT_EQ(events, QStringList{QStringLiteral("friend_scan")});

    // The owner hears of it: the notice carries the scanner's name.
    becomeOwner();
    // The outer optional is empty until the stream delivers, the inner one when there is no
    // notice. Waiting on the outer one tells "nothing heard yet" apart from "heard that there is
    // none".
    std::optional<std::optional<FriendNotice>> notice;
    const StreamSubscription watching =
        repository->watchLastFriend(owner).listen([&](const std::optional<FriendNotice>& n) { notice = n; });
    ASSERT_TRUE(runUntil([&] { return notice.has_value(); }));
    ASSERT_TRUE(notice->has_value());
    EXPECT_EQ((*notice)->name, QStringLiteral("Petr"));
    EXPECT_TRUE((*notice)->at.has_value());
}

TEST_F(FriendRedeemTest, aRenewedCodeMakesTheOldLinkInvalid)
{
    const QString old = ownerCode();
    const QString renewed = ownerCode(true);
    ASSERT_NE(old, renewed);
    becomeScanner();
    const FriendScanResult stale = awaitTask(repository->redeem(old, owner, scanner));
    EXPECT_EQ(stale, FriendScanResult::invalid());
    EXPECT_FALSE(exists(QStringLiteral("follows/") + scanner + QLatin1Char('_') + owner));
    // An invalid code cleans up like a valid one: the scan is gone, but no follow is made and no
    // event recorded.
    EXPECT_FALSE(exists(FriendQrRepository::scanPath(scanner, owner)));
    EXPECT_TRUE(events.isEmpty());
    // The new link still works.
    EXPECT_EQ(awaitTask(repository->redeem(renewed, owner, scanner)).status, FriendScanStatus::ok);
}

TEST_F(FriendRedeemTest, aBlockBetweenThemIsAnsweredBanned)
{
    const QString code = ownerCode();
    // The block lies under the owner, naming the scanner. The code itself is current, so the block
    // alone accounts for the answer.
    seed(QStringLiteral("users/") + owner + QStringLiteral("/blocks/") + scanner, {{QStringLiteral("blockedAt"), now()}});
    becomeScanner();
    const FriendScanResult result = awaitTask(repository->redeem(code, owner, scanner));
    EXPECT_EQ(result.status, FriendScanStatus::banned);
    EXPECT_FALSE(exists(QStringLiteral("follows/") + scanner + QLatin1Char('_') + owner));
    EXPECT_FALSE(exists(FriendQrRepository::scanPath(scanner, owner)));
}

TEST_F(FriendRedeemTest, silenceFor25SecondsFailsAndRemovesTheScan)
{
    const QString code = ownerCode();
    becomeScanner();
    // Set before redeem starts, so the scan is stored but gets no answer.
    engine->deafToScans = true;
    // A QCoro task starts running when it is called, up to its first suspension. It is kept
    // unawaited so that the test can move the clock while it waits.
    QCoro::Task<FriendScanResult> redeeming = repository->redeem(code, owner, scanner);
    settle();
    // The request reached the server; nothing is heard back.
    EXPECT_TRUE(engine->writtenPaths.contains(FriendQrRepository::scanPath(scanner, owner)));
    // 24,900 ms is just short of the limit and the task must still be pending; the next 100 ms
    // make exactly 25,000.
    clock.advance(24'900ms);
    settle();
    EXPECT_FALSE(redeeming.isReady());
    clock.advance(100ms);
    const FriendScanResult result = awaitTask(std::move(redeeming));
    EXPECT_EQ(result, FriendScanResult::failed());
    EXPECT_FALSE(exists(FriendQrRepository::scanPath(scanner, owner)));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(FriendRedeemTest, aRefusedWriteFailsWithoutThrowingAndLogsNoCode)
{
    // The scanner may not write a scan in someone else's name.
    const QString code = ownerCode();
    becomeScanner();
    QStringList logged;
    // A Qt message handler is a plain function pointer, so the lambda can't capture the list and
    // reaches it through this static pointer.
    static QStringList* sink = nullptr;
    sink = &logged;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (sink) sink->append(text);
    });
    // Switches on all levels of the vrex categories, so that a code in a debug message would be
    // caught too.
    QLoggingCategory::setFilterRules(QStringLiteral("vrex.*=true"));
    const FriendScanResult result = awaitTask(repository->redeem(code, owner, QStringLiteral("someoneElse")));
    QLoggingCategory::setFilterRules(QString());
    // The old handler is back before the sink is cleared and before the checks run, so a failing
    // check can't leave the handler pointing at a dead list.
    qInstallMessageHandler(previous);
    sink = nullptr;
    EXPECT_EQ(result, FriendScanResult::failed());
    // Without at least one line the loop below would check nothing and pass.
    EXPECT_FALSE(logged.isEmpty());
    for (const QString& line : logged) EXPECT_FALSE(line.contains(code)) << line.toStdString();
}

TEST_F(FriendRedeemTest, aDocumentWithoutANoticeGivesNone)
{
    // The code is well formed and only lastFriend has the wrong type. The stream must still
    // deliver a value, an empty notice, instead of staying silent.
    seed(QStringLiteral("friendCodes/") + owner, {{QStringLiteral("code"), QStringLiteral("0123456789abcdef")},
                                                  {QStringLiteral("lastFriend"), QStringLiteral("not a map")}});
    std::optional<std::optional<FriendNotice>> notice;
    const StreamSubscription watching =
        repository->watchLastFriend(owner).listen([&](const std::optional<FriendNotice>& n) { notice = n; });
    ASSERT_TRUE(runUntil([&] { return notice.has_value(); }));
    EXPECT_FALSE(notice->has_value());
}

}  // namespace
}  // namespace vrex::testing
