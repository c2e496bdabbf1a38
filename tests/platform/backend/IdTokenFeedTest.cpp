/*
 * Exercises the feed that hands over the signed-in user's ID token, renews it before it expires
 * and reports nullopt after a sign-out. follow() builds a feed whose callback appends to
 * delivered, so both tests read that list as a log of what was told. Where a delivery is expected
 * they wait with runUntil(); where none may come they call drainEvents() first, since an unchanged
 * count proves nothing while events are still queued.
 */
#include "platform/auth/Auth.h"
#include "platform/backend/IdTokenFeed.h"
#include "tests/platform/backend/BackendFixture.h"
#include "tests/support/EventLoop.h"

using namespace vrex;
using namespace vrex::testing;

namespace {

class IdTokenFeedTest : public BackendTest {
protected:
    void SetUp() override { start(); }

    // What the feed handed over, in order.
    std::vector<std::optional<QString>> delivered;

    std::unique_ptr<backend::IdTokenFeed> follow()
    {
        // The callback keeps this, so a feed must be gone before the fixture is; both tests hold
        // theirs in a local.
        return std::make_unique<backend::IdTokenFeed>(
            backend->auth(),
            [this](std::optional<QString> uid, std::optional<QString> token) {
                EXPECT_EQ(uid.has_value(), token.has_value());
                if (uid) {
                    EXPECT_EQ(*uid, backend->auth().currentUser()->uid());
                }
                delivered.push_back(std::move(token));
            },
            backend::IdTokenFeed::Options{std::chrono::minutes(5), std::chrono::seconds(30), std::nullopt, std::nullopt});
    }

    static QDateTime expiryOf(const QString& token)
    {
        // A JWT is three parts joined by dots, and the payload is the second, Base64url without
        // padding. A token without that part decodes to nothing, so exp reads as 0 and the result
        // is the start of 1970.
        const QByteArray payload = QByteArray::fromBase64(token.split('.').value(1).toLatin1(),
                                                          QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        return QDateTime::fromSecsSinceEpoch(QJsonDocument::fromJson(payload).object().value("exp").toInteger(), Qt::UTC);
    }
};

TEST_F(IdTokenFeedTest, TheTokenFollowsSignInsAndIsRenewedBeforeItExpires)
{
    const auto feed = follow();
    drainEvents();
    EXPECT_TRUE(delivered.empty());  // signed out from the start: nothing to tell

    const auth::User jana = signInDirectly("100000000000000000001");
    ASSERT_TRUE(runUntil([&] { return delivered.size() == 1; }));
    ASSERT_TRUE(delivered[0]);
    EXPECT_EQ(feed->current(), delivered[0]);
    const QDateTime expiry = expiryOf(*delivered[0]);
    // Leaves room for the steps below: with 3600 s to go, the clock moves 3299 s, leaving 301, and
    // then 1 s more, leaving exactly the 300 s set in follow().
    ASSERT_GT(clock.now().secsTo(expiry), 10 * 60);

    // Nothing new until five minutes before the expiry, then a fresh token.
    clock.advance(std::chrono::seconds(clock.now().secsTo(expiry) - 5 * 60 - 1));
    drainEvents();
    EXPECT_EQ(delivered.size(), 1u);
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(runUntil([&] { return delivered.size() == 2; }));
    ASSERT_TRUE(delivered[1]);
    EXPECT_NE(*delivered[1], *delivered[0]);
    EXPECT_GT(expiryOf(*delivered[1]), expiry);

    // Signed out: none; another person: theirs.
    awaitTask(backend->auth().signOut());
    ASSERT_TRUE(runUntil([&] { return delivered.size() == 3; }));
    EXPECT_FALSE(delivered[2]);
    awaitTask(backend->auth().signInWithCredential(auth::GoogleAuthProvider::credential(
        providerToken({{"sub", "100000000000000000002"}, {"email", "petra@example.com"}}))));
    ASSERT_TRUE(runUntil([&] { return delivered.size() == 4; }));
    ASSERT_TRUE(delivered[3]);
    EXPECT_NE(awaitTask(backend->auth().currentUser()->getIdToken()), *delivered[1]);
    EXPECT_EQ(awaitTask(backend->auth().currentUser()->getIdToken()), *delivered[3]);
    drainEvents();
    EXPECT_EQ(delivered.size(), 4u);
}

TEST_F(IdTokenFeedTest, AFeedThatEndedTellsNothingMore)
{
    auto feed = follow();
    signInDirectly();
    ASSERT_TRUE(runUntil([&] { return delivered.size() == 1; }));
    feed.reset();
    clock.advance(std::chrono::hours(2));
    // The test above shows a live feed reporting a sign-out, so the unchanged count here comes
    // from the reset.
    awaitTask(backend->auth().signOut());
    drainEvents();
    EXPECT_EQ(delivered.size(), 1u);
}

}  // namespace
