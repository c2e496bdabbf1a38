#include "tests/server/e2e/E2eFixture.h"

namespace vrex::testing {
namespace {

using firestore::DocumentSnapshot;
using firestore::FieldValue;
using firestore::QuerySnapshot;
using firestore::Value;
using firestore::ValueMap;

QStringList idsOfSnapshot(const QuerySnapshot& snapshot)
{
    QStringList ids;
    for (const auto& document : snapshot.docs()) ids << document.id();
    return ids;
}

class MultiServerTest : public E2eTest {};

TEST_F(MultiServerTest, aListenerThroughOneServerSeesWritesMadeThroughTheOther)
{
    startServers(2);
    const SignedInUser jana = signIn(0, QStringLiteral("jana"));
    E2eClient& atA = client(0, jana);
    E2eClient& atB = client(1, jana);
    const QString blocks = QStringLiteral("users/%1/blocks").arg(jana.uid);
    E2eRecorder<QuerySnapshot> listened(atA.db.collection(blocks).snapshots());
    E2eRecorder<DocumentSnapshot> profile(atA.db.doc(QStringLiteral("users/") + jana.uid).snapshots());
    ASSERT_TRUE(runUntil([&] { return !listened.events.empty() && !profile.events.empty(); }, 10000));
    EXPECT_TRUE(listened.last().empty());

    for (const char* id : {"b1", "b2", "b3"}) {
        awaitTask(atB.db.doc(blocks + QLatin1Char('/') + QLatin1String(id)).set(ValueMap{{"createdAt", FieldValue::serverTimestamp()}}),
                  10000);
    }
    ASSERT_TRUE(runUntil([&] { return listened.last().size() == 3; }, 10000));
    EXPECT_EQ(idsOfSnapshot(listened.last()), (QStringList{"b1", "b2", "b3"}));
    awaitTask(atB.db.doc(blocks + QStringLiteral("/b2")).remove(), 10000);
    ASSERT_TRUE(runUntil([&] { return idsOfSnapshot(listened.last()) == QStringList{"b1", "b3"}; }, 10000));

    // A profile written through B, and the search keys a backend job adds to it, reach A's listener.
    awaitTask(atB.db.doc(QStringLiteral("users/") + jana.uid).set(ValueMap{{"displayName", "Jana Novak"}}), 10000);
    ASSERT_TRUE(runUntil([&] { return profile.last().exists() && profile.last().get("searchKeys").toList(); }, 10000));
    EXPECT_EQ(profile.last().get("displayName"), Value("Jana Novak"));
    EXPECT_TRUE(listened.errors.empty());
    EXPECT_TRUE(profile.errors.empty());
}

}  // namespace
}  // namespace vrex::testing
