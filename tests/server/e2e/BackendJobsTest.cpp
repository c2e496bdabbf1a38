/*
 * Runs servers from the end-to-end fixture and checks the background work that a client's write
 * sets off: deleting a route clears its photos from the file store, and votes are added up in
 * their poll. The starting data is written straight into the database with the server's authority,
 * and the clients then act through the servers. The work goes on after a client's commit has been
 * acknowledged, so the tests wait for the outcome and then for pendingJobs() to reach zero.
 * Results are read back through listeners, stored documents and SQL counts.
 */
#include "tests/server/e2e/E2eFixture.h"

#include "platform/backend/rules/AppIndexes.h"
#include "platform/backend/rules/AppRules.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/WriteBatch.h"
#include "platform/firestore/postgres/SharedDocuments.h"
#include "platform/storage/DownloadUrl.h"
#include "platform/storage/postgres/PgObjectStore.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace vrex::testing {
namespace {

using firestore::DocumentSnapshot;
using firestore::FieldValue;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// What the operators publish: polls are theirs to write, no client's.
void publishPollAsOperator(const QString& database, const QString& pollId, const ValueList& options)
{
    // Opens a backend of its own on the servers' database, with the same rules and indexes, and
    // drops it on return. The poll starts without totalVotes or voteCounts, so the counts a test
    // finds later come from the votes.
    const auto documents =
        firestore::postgres::openSharedBackend(database, backend::rules::appRules(), backend::rules::appIndexes());
    awaitTask(documents->run([pollId, options](firestore::embedded::EmbeddedBackend& b) {
        b.commit({firestore::Write::set(QStringLiteral("polls/") + pollId, ValueMap{{"question", "Which colour next?"},
                                                                                    {"type", "single"},
                                                                                    {"options", options},
                                                                                    {"active", true}})},
                 firestore::embedded::Auth::server());
    }),
              10000);
}

// Documents as the operators write them, past the rules.
void writeAsOperator(const QString& database, std::vector<firestore::Write> writes)
{
    const auto documents =
        firestore::postgres::openSharedBackend(database, backend::rules::appRules(), backend::rules::appIndexes());
    // The list is moved into the closure, so the writes belong to the task itself and do not hang
    // on the caller's argument.
    awaitTask(documents->run([writes = std::move(writes)](firestore::embedded::EmbeddedBackend& b) {
        b.commit(writes, firestore::embedded::Auth::server());
    }),
              10000);
}

// The servers' bucket when none is set.
const QString kServersBucket = QStringLiteral("vrex-local.appspot.com");

// A photo in the servers' file store, stored in the uploader's name; answers the download address
// a route keeps of it.
QString storedPhoto(const QString& database, const QString& path, const QString& uploader)
{
    storage::PgObjectStore files(postgres::PgConnection::open(database));
    // The content is filler and no real image; size and MD5 are worked out from these bytes so
    // that the record agrees with them.
    const QByteArray bytes(256, 'j');
    storage::ObjectRecord record;
    record.path = path;
    record.size = bytes.size();
    record.contentType = QStringLiteral("image/jpeg");
    // The hash is kept as Base64 of the raw MD5 bytes, not as hex digits.
    record.md5Hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toBase64());
    record.token = QStringLiteral("t0k3n");
    record.generation = 1;
    record.createdMs = record.updatedMs = QDateTime::currentMSecsSinceEpoch();
    record.uploader = uploader;
    files.put(record, bytes);
    // Nothing in these tests fetches the address; it serves as the value a route holds. The token
    // is the same for all photos, so the path is what tells two addresses apart.
    return storage::downloadUrl(QUrl(QStringLiteral("http://127.0.0.1:9")), kServersBucket, path, record.token)
        .toString(QUrl::FullyEncoded);
}

class BackendJobsTest : public E2eTest {
protected:
    std::int64_t objectsUnder(const QString& folder)
    {
        // Counts by prefix. A folder ending in a slash covers everything below it, and a full path
        // works too, since the trailing wildcard also matches nothing.
        return sqlCount("SELECT count(*) FROM file_objects WHERE path LIKE $1", {QString(folder + "%").toUtf8()});
    }
};

TEST_F(BackendJobsTest, aRouteItsAuthorDeletesThroughAServerTakesAllItsPhotosAlsoACoAuthorsFromTheFileStore)
{
    startServers(1);
    const SignedInUser author = signIn(0, QStringLiteral("setter"));
    const QString folder = QStringLiteral("walls/w1/routes/r1/");
    const QString own = storedPhoto(database_, folder + "photo_0.jpg", author.uid);
    const QString coAuthors = storedPhoto(database_, folder + "photo_1700000000000_0.jpg", QStringLiteral("helper"));
    // This photo is missing from imageUrls below and is named just in the backup, while the wall's
    // photo is the reverse: listed by the route but stored outside its folder. Between them they
    // show which photos go with the route.
    const QString uncropped = storedPhoto(database_, folder + "photo_1.jpg", author.uid);
    const QString wallPhoto = storedPhoto(database_, QStringLiteral("walls/w1/photo_0.jpg"), QStringLiteral("wally"));
    const ValueMap backup{{"url", uncropped},
                          {"cropped", own},
                          {"rect", ValueMap{{"l", 0.1}, {"t", 0.0}, {"r", 0.9}, {"b", 1.0}}},
                          {"until", QDateTime::currentMSecsSinceEpoch() + 3600'000}};
    writeAsOperator(database_, {firestore::Write::set(QStringLiteral("walls/w1"), ValueMap{{"name", "Boulder bar"},
                                                                                        {"creatorId", "wally"},
                                                                                        {"routeCount", 1},
                                                                                        {"hidden", false}}),
                                firestore::Write::set(QStringLiteral("walls/w1/routes/r1"),
                                                      ValueMap{{"wallId", "w1"},
                                                               {"name", "Crimp line"},
                                                               {"creatorId", author.uid},
                                                               {"coAuthorIds", ValueList{Value("helper")}},
                                                               {"imageUrls", ValueList{Value(own), Value(coAuthors), Value(wallPhoto)}},
                                                               {"photoBackups", ValueList{Value(backup)}}})});
    // Makes sure that all three photos are there first; otherwise the wait for zero below could
    // succeed without anything having been deleted.
    ASSERT_EQ(objectsUnder(folder), 3);

    // The author's deletion, as the app writes it: the route and the wall's count in one batch.
    E2eClient& app = client(0, author);
    firestore::WriteBatch batch = app.db.batch();
    batch.remove(app.db.doc(QStringLiteral("walls/w1/routes/r1")));
    // An increment of -1 leaves the arithmetic to the backend, so the client need not read the
    // count before it writes.
    batch.update(app.db.doc(QStringLiteral("walls/w1")), ValueMap{{"routeCount", FieldValue::increment(std::int64_t{-1})}});
    awaitTask(batch.commit(), 10000);

    // The commit returns before the files are gone, so the count is polled; on a timeout the
    // message tells how many were left.
    EXPECT_TRUE(runUntil([&] { return objectsUnder(folder) == 0; }, 10000)) << objectsUnder(folder) << " left";
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w1/photo_0.jpg")), 1) << "the wall's photo is the wall's";
    EXPECT_TRUE(runUntil([&] { return pendingJobs() == 0; }, 10000));
}

TEST_F(BackendJobsTest, aPollsVotesWrittenThroughTwoServersAreEachCountedOnceAndNoJobIsLeft)
{
    startServers(2);
    const ValueList options{Value("Red"), Value("Blue"), Value("Green")};
    publishPollAsOperator(database_, QStringLiteral("p1"), options);

    // Six voters, every other one at the other server; their votes are all in flight at once, so
    // both servers record and claim the counting jobs side by side.
    constexpr int kVoters = 6;
    std::vector<E2eClient*> voters;
    std::vector<SignedInUser> users;
    for (int i = 0; i < kVoters; ++i) {
        // Voters 0, 2 and 4 use server 0, and voters 1, 3 and 5 use server 1.
        users.push_back(signIn(i % 2, QStringLiteral("voter%1").arg(i)));
        voters.push_back(&client(i % 2, users.back()));
    }
    // Listening starts before the first vote, through server 0, so the recorder must also hear of
    // totals that come from votes at server 1.
    E2eRecorder<DocumentSnapshot> poll(voters[0]->db.doc(QStringLiteral("polls/p1")).snapshots());
    int acknowledged = 0;
    std::vector<std::exception_ptr> failures;
    for (int i = 0; i < kVoters; ++i) {
        // Six voters over three options give two votes each: 0 and 3 choose Red, 1 and 4 Blue, 2
        // and 5 Green.
        const std::int64_t option = i % 3;
        const ValueMap vote{{"userId", users[i].uid},
                            {"optionIndices", ValueList{Value(option)}},
                            {"selectedLabels", ValueList{options[option]}},
                            {"platform", "linux"},
                            {"createdAt", FieldValue::serverTimestamp()}};
        // The lambda is a temporary that is gone before the write completes, so it captures
        // nothing: parameters are copied into the coroutine's frame, while captures would dangle.
        // The two pointers refer to locals of the test, which outlive the wait below.
        [](firestore::DocumentReference ref, ValueMap data, int* done,
           std::vector<std::exception_ptr>* errors) -> QCoro::Task<> {
            try {
                co_await ref.set(data);
                ++*done;
            } catch (...) {
                // Nobody awaits this task, so an exception has to be stored here for the test to
                // see it.
                errors->push_back(std::current_exception());
            }
        }(voters[i]->db.doc(QStringLiteral("polls/p1/votes/") + users[i].uid), vote, &acknowledged, &failures);
    }
    // Failures count towards the end of the wait, so a refused vote is reported at once by the
    // next check and not as a timeout.
    ASSERT_TRUE(runUntil([&] { return acknowledged + int(failures.size()) == kVoters; }, 10000));
    ASSERT_TRUE(failures.empty());

    const ValueMap expectedCounts{{"0", 2}, {"1", 2}, {"2", 2}};
    // Snapshots with partial totals may come first, so the wait asks for both fields to be right
    // in the same snapshot. The check for an empty list must come before last().
    ASSERT_TRUE(runUntil(
        [&] {
            return !poll.events.empty() && poll.last().get("totalVotes") == Value(kVoters) &&
                   poll.last().get("voteCounts") == Value(expectedCounts);
        },
        10000));
    ASSERT_TRUE(runUntil([&] { return pendingJobs() == 0; }, 10000)) << pendingJobs() << " jobs left";
    const auto stored = storedDocument(QStringLiteral("polls/p1"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value("totalVotes"), Value(kVoters));
    EXPECT_EQ(stored->value("voteCounts"), Value(expectedCounts));
    EXPECT_EQ(sqlCount("SELECT count(*) FROM documents WHERE collection = 'polls/p1/votes'"), kVoters);

    // A vote a second time, at the other server, is the rules' to refuse: the count stays.
    std::optional<firestore::ErrorCode> again;
    // The second vote names option 0 where the first named 1, so changing a vote is refused as
    // well as repeating it. If the write went through, again would stay empty and the comparison
    // below would fail.
    try {
        awaitTask(voters[1]
                      ->db.doc(QStringLiteral("polls/p1/votes/") + users[1].uid)
                      .set(ValueMap{{"userId", users[1].uid},
                                    {"optionIndices", ValueList{Value(std::int64_t(0))}},
                                    {"selectedLabels", ValueList{options[0]}},
                                    {"platform", "linux"},
                                    {"createdAt", FieldValue::serverTimestamp()}}),
                  10000);
    } catch (const firestore::FirestoreException& e) {
        again = e.code();
    }
    EXPECT_EQ(again, firestore::ErrorCode::PermissionDenied);
    EXPECT_EQ(storedDocument(QStringLiteral("polls/p1"))->value("totalVotes"), Value(kVoters));
    EXPECT_TRUE(poll.errors.empty());
}

}  // namespace
}  // namespace vrex::testing
