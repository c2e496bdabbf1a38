/*
 * Puts a running server through malformed frames, invalid requests, repeated commits, lost
 * connections and clients that stop reading or talking, and checks what each costs the client
 * concerned and the others. WireClient goes through the real network engine, while RawChannel and
 * NeverReadingChannel send hand-built CBOR maps with request ids chosen by the test. Both kinds
 * meet at the fixture's server_, whose list of ended sessions and session count show its side of a
 * closed connection. Written data is compared with what stored() gives for the path. One test
 * needs no server and feeds snapshots straight to a QueryAssembly.
 */
#include "platform/firestore/remote/SnapshotAssembly.h"
#include "platform/firestore/wire/WireCodec.h"
#include "tests/platform/firestore/FirestoreFixture.h"
#include "tests/server/session/RawChannel.h"
#include "tests/server/session/WireHarness.h"

#include <gtest/gtest.h>

namespace vrex::server::testing {
namespace {

using firestore::DocumentChange;
using firestore::DocumentSnapshot;
using firestore::FieldValue;
using firestore::QuerySnapshot;
using firestore::Value;
using firestore::ValueMap;
using firestore::wire::CloseCode;
using firestore::testing::Recorder;
using vrex::testing::awaitTask;
using vrex::testing::drainEvents;
using vrex::testing::runUntil;

// Limits low enough for a test to reach. The handshake limit is shorter than the idle one, so
// advancing the clock by 5 seconds ends a client without a hello and leaves the others connected.
SessionOptions faultSessionOptions()
{
    SessionOptions options;
    options.maxQueuedBytes = 256 * 1024;
    options.handshakeTimeout = std::chrono::seconds(5);
    options.idleTimeout = std::chrono::seconds(30);
    return options;
}

// The rules allow everything, so a refusal in these tests comes from the checks on the request
// itself and not from access rules.
class FaultTest : public WireTest {
protected:
    FaultTest() : WireTest(backend::rules::RuleTable::allowAll(), faultSessionOptions()) {}

    // Entries are optional because a session can end without a close code; comparing with a filled
    // optional skips those. The list covers the whole server, so a match does not tell which
    // client was closed.
    bool endedWith(CloseCode code) const
    {
        const auto& ended = server_->ended();
        return std::find(ended.begin(), ended.end(), std::optional<CloseCode>(code)) != ended.end();
    }
};

// An increment shows how often it was applied: two runs of the same write leave n at 2, where a
// plain value would look the same after both. The map lacks the request's id and op, which the
// caller has to add.
QCborMap faultIncrement(const QString& path, const QString& writeId)
{
    const std::vector<firestore::Write> writes{
        firestore::Write::set(path, ValueMap{{"n", FieldValue::increment(std::int64_t{1})}}, firestore::SetOptions::merge())};
    return QCborMap{{wire::key::writes, wire::encodeWrites(writes)}, {wire::key::writeId, writeId}};
}

TEST_F(FaultTest, aMalformedFrameClosesOnlyThatClient)
{
    // This client listens before the bad frames are sent, so harm done to other sessions would
    // show in its snapshots or its connection count.
    WireClient steady = client(QStringLiteral("steady"));
    Recorder<QuerySnapshot> walls(steady.db.collection("walls").snapshots());
    ASSERT_TRUE(walls.waitFor(1));

    struct Case {
        const char* name;
        std::function<void(RawChannel&)> send;
        CloseCode expected;
    };
    // The first case gives its length of 9 explicitly because the second byte is zero, where a
    // plain C string would end. The later cases are valid CBOR and fail only on what the map holds
    // or lacks.
    const std::vector<Case> cases{
        {"bytes that are no CBOR", [](RawChannel& c) { c.sendBytes(QByteArray("\xff\x00garbage", 9)); }, CloseCode::MalformedMessage},
        {"a text frame", [](RawChannel& c) { c.sendText(QStringLiteral("{\"op\":\"get\"}")); }, CloseCode::MalformedMessage},
        {"a request without its id", [](RawChannel& c) { c.send(QCborMap{{wire::key::op, wire::op::get}}); }, CloseCode::MalformedMessage},
        {"a get without its path", [](RawChannel& c) { c.send(QCborMap{{wire::key::id, 1}, {wire::key::op, wire::op::get}}); },
         CloseCode::MalformedMessage},
        {"a commit whose writes are a number",
         [](RawChannel& c) { c.send(QCborMap{{wire::key::id, 1}, {wire::key::op, wire::op::commit}, {wire::key::writes, 7}}); },
         CloseCode::MalformedMessage},
        {"a hello of another protocol",
         [](RawChannel& c) { c.send(QCborMap{{wire::key::id, 1}, {wire::key::op, wire::op::hello}, {wire::key::version, 99}}); },
         CloseCode::UnsupportedProtocol},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new channel for each case, since the one before was closed by the server.
        RawChannel raw(server_->url());
        // The case with the wrong protocol version is itself a hello and has to be the first
        // message. The others say a proper hello first, so that the close is due to their frame
        // and not to a missing hello.
        if (c.expected != CloseCode::UnsupportedProtocol) ASSERT_TRUE(raw.hello(testTokenFor(QStringLiteral("raw"))));
        c.send(raw);
        ASSERT_TRUE(raw.waitClosed());
        EXPECT_EQ(static_cast<int>(*raw.closeCode), static_cast<int>(c.expected));
    }
    EXPECT_TRUE(endedWith(CloseCode::MalformedMessage));

    // The other client never noticed.
    awaitTask(steady.db.doc("walls/w1").set(ValueMap{{"name", "still here"}}));
    // The snapshot reaches the listener separately from the answer to the commit, so a finished
    // set() does not mean that walls already has it.
    ASSERT_TRUE(runUntil([&] { return walls.last().size() == 1; }));
    EXPECT_EQ(awaitTask(steady.db.doc("walls/w1").get()).get("name"), Value("still here"));
    EXPECT_TRUE(steady.engine->isReady());
    // An engine that had been cut off and had reconnected would be ready again too; a count of 1
    // rules that out.
    EXPECT_EQ(steady.engine->connectionCount(), 1);
}

TEST_F(FaultTest, requestsAClientWouldRefuseAreRefusedByTheServerTooAndTheConnectionStays)
{
    RawChannel raw(server_->url());
    ASSERT_TRUE(raw.hello(testTokenFor(QStringLiteral("raw"))));
    // Starts from a valid query on walls and lays the extra fields over it, so that each query
    // case differs from a good request in one respect.
    const auto queryWith = [](const QCborMap& extra) {
        QCborMap query{{QStringLiteral("collection"), QStringLiteral("walls")}};
        for (auto it = extra.constBegin(); it != extra.constEnd(); ++it) query.insert(it.key(), it.value());
        return QCborMap{{wire::key::query, query}};
    };
    // A single filter in its wire form: the field path as a list of names, the operator's number
    // and the value, wrapped in the list of filters.
    const auto filter = [](int op, const QCborValue& value) {
        return QCborMap{{QStringLiteral("filters"), QCborArray{QCborArray{QCborArray{"g"}, op, value}}}};
    };
    const auto commitOf = [](std::vector<firestore::Write> writes) {
        return QCborMap{{wire::key::writes, wire::encodeWrites(writes)}};
    };
    // Copies of one ordinary set to a document, so that it is their number that this case puts to
    // the test.
    std::vector<firestore::Write> tooMany(501, firestore::Write::set("walls/w", ValueMap{{"n", 1}}));
    struct Case {
        const char* name;
        QString op;
        QCborMap fields;
    };
    // These go out as raw maps because a WireClient would refuse them before sending. The values
    // under startAt are pairs of the cursor's value list and a flag.
    const std::vector<Case> cases{
        {"an empty 'in' list", wire::op::query, queryWith(filter(static_cast<int>(firestore::FilterOperator::In), QCborArray{}))},
        {"a transform as a filter's value", wire::op::query,
         queryWith(filter(0, wire::encodeValue(FieldValue::serverTimestamp())))},
        {"a limit of zero", wire::op::count, queryWith(QCborMap{{QStringLiteral("limit"), 0}})},
        {"limitToLast without an ordering", wire::op::query,
         queryWith(QCborMap{{QStringLiteral("limit"), 2}, {QStringLiteral("limitToLast"), true}})},
        {"a cursor with a value past the orderings", wire::op::query,
         queryWith(QCborMap{{QStringLiteral("startAt"), QCborArray{QCborArray{1, 2}, true}}})},
        {"a document id cursor outside the query", wire::op::query,
         queryWith(QCborMap{{QStringLiteral("startAt"),
                             QCborArray{QCborArray{wire::encodeValue(firestore::DocumentPathValue{"users/u"})}, true}}})},
        {"a collection's path as a document", wire::op::get, QCborMap{{wire::key::path, QStringLiteral("walls")}}},
        {"a path that climbs out", wire::op::get, QCborMap{{wire::key::path, QStringLiteral("walls/../users/x")}}},
        {"a transform inside a list", wire::op::commit,
         commitOf({firestore::Write::set("walls/w", ValueMap{{"l", firestore::ValueList{FieldValue::serverTimestamp()}}})})},
        {"a write to a collection", wire::op::commit, commitOf({firestore::Write::remove("walls")})},
        {"501 writes in one commit", wire::op::commit, commitOf(tooMany)},
    };
    std::int64_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one connection and take rising ids, so a reply cannot be mistaken for
        // that of an earlier case. Had one refusal closed the connection, the next request would
        // fail.
        const QCborMap reply = raw.request(id++, c.op, c.fields);
        ASSERT_TRUE(reply.contains(wire::key::error));
        EXPECT_EQ(wire::decodeError(reply.value(wire::key::error)).code(), firestore::ErrorCode::InvalidArgument);
    }
    EXPECT_FALSE(raw.closeCode.has_value());
    // Two of the refused commits hold sets to walls/w, one of them 501 times. A refused commit
    // must leave nothing behind, not even the writes that came before the offending one.
    EXPECT_FALSE(stored("walls/w").has_value());
}

// A get of the plain form is read in one pass, any other frame whole; the two readings answer
// alike. The same requests go both ways: as written, and with "get" under a longer head than it
// needs, which only the whole reading takes.
TEST_F(FaultTest, aGetReadInOnePassIsAnsweredAsTheWholeReadingAnswersIt)
{
    WireClient writer = client(QStringLiteral("writer"));
    awaitTask(writer.db.doc("walls/w1").set(ValueMap{{"name", "Cave"}}));
    // In CBOR a short text's length sits in its first byte, as in \x63 for three characters; \x78
    // puts it in a byte of its own instead. Both forms mean the same text, so the frames differ by
    // one byte and not in content.
    const QByteArray plainOp = QByteArrayLiteral("\x62op\x63get");
    const QByteArray longerOp = QByteArrayLiteral("\x62op\x78\x03get");
    struct Case {
        const char* name;
        QCborMap fields;
        // An error reply counts as answered too, as for a collection's path.
        bool answered = true;  // else the connection closes as malformed
        bool hello = true;
    };
    const QString w1 = QStringLiteral("walls/w1");
    const std::vector<Case> cases{
        {"a document", QCborMap{{wire::key::path, w1}}},
        {"a document, saying the commits the client knows of", QCborMap{{wire::key::path, w1}, {wire::key::atLeast, 0}}},
        {"a missing document", QCborMap{{wire::key::path, QStringLiteral("walls/none")}, {wire::key::atLeast, 0}}},
        {"a field of no meaning beside", QCborMap{{wire::key::path, w1}, {QStringLiteral("colour"), QStringLiteral("red")}}},
        {"a collection's path", QCborMap{{wire::key::path, QStringLiteral("walls")}}},
        {"before hello", QCborMap{{wire::key::path, w1}}, true, false},
        {"a path that is a number", QCborMap{{wire::key::path, 7}}, false},
        {"no path", QCborMap{{wire::key::atLeast, 0}}, false},
        {"atLeast that is a fraction", QCborMap{{wire::key::path, w1}, {wire::key::atLeast, 1.5}}, false},
        {"atLeast that is null", QCborMap{{wire::key::path, w1}, {wire::key::atLeast, QCborValue(nullptr)}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QByteArray> outcomes;
        // Each reading gets its own channel, because a malformed frame closes the one it came on.
        // Both use id 7, so that their replies can be equal byte for byte.
        for (const bool onePass : {true, false}) {
            QCborMap message{{wire::key::id, 7}, {wire::key::op, wire::op::get}};
            for (auto it = c.fields.constBegin(); it != c.fields.constEnd(); ++it) message.insert(it.key(), it.value());
            QByteArray frame = wire::encodeFrame(message);
            // If the encoder wrote op differently, the replacement below would find nothing and
            // both rounds would test the same reading without anyone noticing.
            ASSERT_TRUE(frame.contains(plainOp));
            if (!onePass) frame.replace(plainOp, longerOp);
            RawChannel raw(server_->url());
            if (c.hello) ASSERT_TRUE(raw.hello(testTokenFor(QStringLiteral("raw"))));
            raw.sendBytes(frame);
            const std::optional<QCborMap> reply = raw.replyTo(7);
            ASSERT_EQ(reply.has_value(), c.answered);
            if (!reply) {
                ASSERT_TRUE(raw.waitClosed());
                // Without a reply the close code is the outcome, so the two readings must also
                // agree on how they reject a frame.
                outcomes.push_back(QByteArray::number(int(*raw.closeCode)));
                continue;
            }
            outcomes.push_back(QCborValue(*reply).toCbor());
        }
        EXPECT_EQ(outcomes[0], outcomes[1]);
    }
}

TEST_F(FaultTest, aClientThatNeverReadsIsCutOffPastTheBound)
{
    WireClient writer = client(QStringLiteral("writer"));
    WireClient reader = client(QStringLiteral("reader"));
    Recorder<QuerySnapshot> reading(reader.db.collection("photos").snapshots());
    ASSERT_TRUE(reading.waitFor(1));
    NeverReadingChannel stuck(server_->url());
    // Hello and listen are sent one after the other without waiting, since this channel does not
    // read the answers.
    stuck.send(QCborMap{{wire::key::id, 1}, {wire::key::op, wire::op::hello}, {wire::key::version, 1},
                        {wire::key::token, testTokenFor(QStringLiteral("stuck"))}});
    stuck.send(QCborMap{{wire::key::id, 2}, {wire::key::op, wire::op::listenQuery}, {wire::key::listen, 1},
                        {wire::key::query, QCborMap{{QStringLiteral("collection"), QStringLiteral("photos")}}}});
    drainEvents();
    // The writer, the reader and the stuck client.
    ASSERT_EQ(server_->hub().sessionCount(), 3u);

    // Each photo (well under the bound) reaches both listeners; the stuck client's messages pile
    // up in its buffers, then the kernel's, then the server's queue, until that passes the bound.
    const QString big(96 * 1024, QLatin1Char('p'));
    int written = 0;
    // How much the kernel buffers take varies by system, so the number of photos is left open. The
    // limit of 600, about 59 MB of pixels, ends the loop if the server never cuts the client off;
    // the wait after it then fails.
    for (; written < 600 && !endedWith(CloseCode::SlowConsumer); ++written) {
        awaitTask(writer.db.doc(QStringLiteral("photos/p%1").arg(written)).set(ValueMap{{"pixels", big}}));
        drainEvents();
    }
    ASSERT_TRUE(runUntil([&] { return endedWith(CloseCode::SlowConsumer); }));
    // Three photos hold 3 * 98,304 = 294,912 characters, already past the bound of 262,144 bytes.
    // With the buffers before the queue taking their share, the cut-off must come later than the
    // third photo.
    EXPECT_GT(written, 3) << "cut off before its queue could have filled";
    ASSERT_TRUE(runUntil([&] { return server_->hub().sessionCount() == 2u; }));

    // The clients that read go on as before and saw every photo.
    ASSERT_TRUE(runUntil([&] { return reading.last().size() == static_cast<std::size_t>(written); }));
    // Counted by the server, so it also shows that cutting off the stuck client lost none of the
    // writer's commits.
    EXPECT_EQ(awaitTask(writer.db.collection("photos").count().get()).count(), written);
    EXPECT_TRUE(reader.engine->isReady());
    EXPECT_EQ(reader.engine->connectionCount(), 1);
}

TEST_F(FaultTest, aResentCommitAppliesOnce)
{
    RawChannel first(server_->url());
    ASSERT_TRUE(first.hello(testTokenFor(QStringLiteral("alice"))));
    EXPECT_TRUE(first.request(1, wire::op::commit, faultIncrement("counters/c", "write-1")).contains(wire::key::ok));
    // Same write id under a new request id: the resend is answered with ok like the first, yet n
    // stays at 1.
    EXPECT_TRUE(first.request(2, wire::op::commit, faultIncrement("counters/c", "write-1")).contains(wire::key::ok));
    EXPECT_EQ((*stored("counters/c"))["n"], Value(1));

    // Resent at once, while the first still runs: both answered, applied once.
    QCborMap third = faultIncrement("counters/c", "write-2");
    third.insert(wire::key::id, 3);
    third.insert(wire::key::op, wire::op::commit);
    // Only the request id differs, so the two replies can be told apart while the write id marks
    // them as one commit.
    QCborMap fourth = third;
    fourth.insert(wire::key::id, 4);
    first.send(third);
    first.send(fourth);
    EXPECT_TRUE(first.replyTo(3)->contains(wire::key::ok));
    EXPECT_TRUE(first.replyTo(4)->contains(wire::key::ok));
    EXPECT_EQ((*stored("counters/c"))["n"], Value(2));

    // After a reconnect the same user's resend is still known; another user's id is their own.
    RawChannel again(server_->url());
    ASSERT_TRUE(again.hello(testTokenFor(QStringLiteral("alice"))));
    EXPECT_TRUE(again.request(5, wire::op::commit, faultIncrement("counters/c", "write-1")).contains(wire::key::ok));
    // So far write-1 and write-2 have counted once each, which makes 2. That the resend on a new
    // connection adds nothing shows that known write ids outlive the session they came in on.
    EXPECT_EQ((*stored("counters/c"))["n"], Value(2));
    RawChannel bob(server_->url());
    ASSERT_TRUE(bob.hello(testTokenFor(QStringLiteral("bob"))));
    EXPECT_TRUE(bob.request(6, wire::op::commit, faultIncrement("counters/c", "write-1")).contains(wire::key::ok));
    // Bob's write-1 does count, taking n from 2 to 3: write ids are told apart by user, so two
    // users may pick the same one.
    EXPECT_EQ((*stored("counters/c"))["n"], Value(3));

    // The network engine's commit cut off by a lost connection is sent again and applies once.
    WireClient carol = client(QStringLiteral("carol"));
    auto write = carol.db.doc("counters/d").set(ValueMap{{"n", FieldValue::increment(std::int64_t{1})}}, firestore::SetOptions::merge());
    // The write is deliberately not awaited first. Whether or not it had reached the server by the
    // time of the drop, the engine must finish the task and n must end at 1.
    carol.engine->dropConnection();
    awaitTask(std::move(write));
    EXPECT_EQ((*stored("counters/d"))["n"], Value(1));
    // At least two, because reconnecting may take more than one attempt.
    EXPECT_GE(carol.engine->connectionCount(), 2);
}

// Forty routes r00..r39 of 2 KB each, written in one commit.
void faultFortyRoutes(WireClient& writer)
{
    // 40 * 2,000 makes 80,000 bytes of notes, the figure the callers' size checks rely on. The
    // numbers are padded to two digits (7 gives r07), so the ids sort in the same order as i. A
    // single batch puts all the documents in the same commit.
    const QString payload(2000, QLatin1Char('x'));
    auto batch = writer.db.batch();
    for (int i = 0; i < 40; ++i)
        batch.set(writer.db.doc(QStringLiteral("routes/r%1").arg(i, 2, 10, QLatin1Char('0'))), ValueMap{{"i", i}, {"notes", payload}});
    awaitTask(batch.commit());
}

TEST_F(FaultTest, aResumedListenerIsSentOnlyWhatChangedWhileAway)
{
    WireClient alice = client(QStringLiteral("alice"));
    WireClient bob = client(QStringLiteral("bob"));
    // Written before alice listens, so that her first snapshot brings all forty at once.
    faultFortyRoutes(bob);

    Recorder<QuerySnapshot> routes(alice.db.collection("routes").orderBy("i").snapshots());
    Recorder<DocumentSnapshot> quiet(alice.db.doc("routes/r20").snapshots());
    ASSERT_TRUE(routes.waitFor(1));
    ASSERT_TRUE(quiet.waitFor(1));
    ASSERT_EQ(routes.last().size(), 40u);
    const qint64 beforeAway = alice.engine->bytesReceived();
    // Makes sure that the first listen really carried the notes; otherwise the comparison with an
    // eighth of it further down would say little.
    ASSERT_GT(beforeAway, 80'000);

    // Alice must be offline before bob writes, or she would receive the changes live and have
    // nothing to catch up on.
    awaitTask(alice.db.disableNetwork());
    awaitTask(bob.db.doc("routes/r07").update(ValueMap{{"notes", "short now"}}));
    awaitTask(bob.db.doc("routes/r03").remove());
    awaitTask(bob.db.doc("routes/r99").set(ValueMap{{"i", 99}, {"notes", "new"}}));
    awaitTask(alice.db.enableNetwork());

    // One removed and one added leaves 40 again, so the size alone could still be that of the
    // first snapshot. The second event has to be awaited as well.
    ASSERT_TRUE(routes.waitFor(2));
    ASSERT_TRUE(runUntil([&] { return routes.last().size() == 40u; }));
    const QuerySnapshot& resumed = routes.last();
    std::vector<std::pair<DocumentChange::Type, QString>> changes;
    for (const auto& c : resumed.docChanges()) changes.emplace_back(c.type(), c.doc().id());
    EXPECT_EQ(changes, (std::vector<std::pair<DocumentChange::Type, QString>>{
                           {DocumentChange::Type::Removed, "r03"},
                           {DocumentChange::Type::Modified, "r07"},
                           {DocumentChange::Type::Added, "r99"}}));
    // Every document the client kept is whole and current.
    for (const auto& d : resumed.docs()) EXPECT_EQ(d.data(), *stored(d.reference().path())) << d.id().toStdString();
    // The resume cost what changed, not the forty documents again.
    const qint64 resumeCost = alice.engine->bytesReceived() - beforeAway;
    // An eighth of at least 80,000 bytes is 10,000, the notes of five routes. One shortened, one
    // removed and one small new document stay well below that.
    EXPECT_LT(resumeCost, beforeAway / 8) << resumeCost << " bytes to resume";
    drainEvents();
    // The three changes made while away arrive together in one snapshot, not one by one. The
    // events are drained first so that a late extra snapshot would be counted.
    EXPECT_EQ(routes.events.size(), 2u);
    // The document nobody touched shows nothing new.
    EXPECT_EQ(quiet.events.size(), 1u);
    EXPECT_EQ(alice.engine->connectionCount(), 2);
}

// A query asked again is answered with what changed since the last answer; a document the client
// does not hold (one that slid into a limited answer) has it ask again, whole.
TEST_F(FaultTest, aQueryAskedAgainIsSentOnlyWhatChangedAndAsksAgainForWhatItDoesNotHold)
{
    WireClient alice = client(QStringLiteral("alice"));
    WireClient bob = client(QStringLiteral("bob"));
    faultFortyRoutes(bob);
    const auto list = alice.db.collection("routes").orderBy("i");
    // Compares whole documents with the store, so one put together from an outdated copy or left
    // without its data is caught.
    const auto current = [&](const QuerySnapshot& answer) {
        for (const auto& d : answer.docs()) EXPECT_EQ(d.data(), *stored(d.reference().path())) << d.id().toStdString();
    };

    const qint64 before = alice.engine->bytesReceived();
    ASSERT_EQ(awaitTask(list.get()).size(), 40u);
    // What a full answer costs, as the measure for the repeated query. Alice has no listener in
    // this test, so the bytes in between belong to her query.
    const qint64 whole = alice.engine->bytesReceived() - before;
    ASSERT_GT(whole, 80'000);

    awaitTask(bob.db.doc("routes/r07").update(ValueMap{{"notes", "short now"}}));
    awaitTask(bob.db.doc("routes/r03").remove());
    awaitTask(bob.db.doc("routes/r99").set(ValueMap{{"i", 99}, {"notes", "new"}}));
    // Taken after bob's writes, right before the query is repeated, so that the difference covers
    // just the second answer.
    const qint64 beforeAgain = alice.engine->bytesReceived();
    const QuerySnapshot again = awaitTask(list.get());
    EXPECT_LT(alice.engine->bytesReceived() - beforeAgain, whole / 8);
    ASSERT_EQ(again.size(), 40u);
    // With r03 gone, r04 moves up to index 3 and r07 to index 6; r99 sorts last by its i of 99.
    EXPECT_EQ(again.docs()[3].id(), QStringLiteral("r04"));
    EXPECT_EQ(again.docs()[6].get("notes"), Value("short now"));
    EXPECT_EQ(again.docs().back().id(), QStringLiteral("r99"));
    current(again);

    // A client that listed only the first three (all of the first commit) is told, after the first
    // is removed, that the next one is kept: it never held it, and asks again.
    WireClient carol = client(QStringLiteral("carol"));
    // Carol holds r00, r01 and r02. Once r00 is removed the answer is r01, r02 and r04, since r03
    // was removed earlier. r04 has not changed since the first commit, so only its absence on her
    // side makes it new to her.
    const auto firstThree = carol.db.collection("routes").orderBy("i").limit(3);
    ASSERT_EQ(awaitTask(firstThree.get()).size(), 3u);
    awaitTask(bob.db.doc("routes/r00").remove());
    const QuerySnapshot shifted = awaitTask(firstThree.get());
    ASSERT_EQ(shifted.size(), 3u);
    EXPECT_EQ(shifted.docs()[0].id(), QStringLiteral("r01"));
    EXPECT_EQ(shifted.docs()[2].id(), QStringLiteral("r04"));
    current(shifted);
}

TEST(SnapshotAssemblyTest, aKeptDocumentThisSideDoesNotHoldAtThatVersionAsksForAWholeListen)
{
    using firestore::remote::QueryAssembly;
    wire::WireSnapshot first;
    first.whole = true;
    first.version = 5;
    // Held from here on: a/1 at version 4, with its data.
    first.documents.push_back({"a/1", 4, std::make_shared<const ValueMap>(ValueMap{{"n", 1}}), false, false, {}});
    QueryAssembly assembly;
    EXPECT_EQ(assembly.apply(first), QueryAssembly::Outcome::Changed);

    wire::WireSnapshot sameAgain;
    sameAgain.whole = true;
    sameAgain.version = 6;
    // A null data pointer with the flag after it set says that the document is kept as the
    // receiver has it. The versions match at 4, so the data from the first snapshot is used again,
    // and the result counts as unchanged although the snapshot's version went from 5 to 6.
    sameAgain.documents.push_back({"a/1", 4, nullptr, true, false, {}});
    EXPECT_EQ(assembly.apply(sameAgain), QueryAssembly::Outcome::Unchanged);
    EXPECT_EQ(*assembly.documents().front().data, (ValueMap{{"n", 1}}));

    // Two ways a kept document can be missing here: a/1 is held at version 4 but not at 5, and a/2
    // was never received. There is no data to fall back on in either case, so the outcome asks for
    // a new listen instead of showing an old or empty document.
    for (const wire::WireDocument& stale : {wire::WireDocument{"a/1", 5, nullptr, true, false, {}},
                                            wire::WireDocument{"a/2", 3, nullptr, true, false, {}}}) {
        wire::WireSnapshot resumed;
        resumed.whole = true;
        resumed.documents.push_back(stale);
        EXPECT_EQ(assembly.apply(resumed), QueryAssembly::Outcome::ListenAgain) << stale.path.toStdString();
    }
    // Changes that do not fit the held result are a malformed message.
    wire::WireSnapshot misfit;
    // whole is left unset, so this snapshot is read as changes to the held result. It removes a/9
    // from index 0, a document this assembly was never given.
    misfit.changes.push_back({DocumentChange::Type::Removed, {"a/9", 0, nullptr, false, false, {}}, 0, -1});
    EXPECT_THROW(assembly.apply(misfit), wire::DecodeError);
}

TEST_F(FaultTest, silentClientsTimeOutOnTheAppsClockAndShutdownEndsEveryone)
{
    // Connects but sends no hello, so it falls under the handshake limit. The deaf channel below
    // does send one and is left to the idle limit.
    RawChannel mute(server_->url());
    NeverReadingChannel deaf(server_->url());
    deaf.send(QCborMap{{wire::key::id, 1}, {wire::key::op, wire::op::hello}, {wire::key::version, 1}});
    RawChannel lively(server_->url());
    ASSERT_TRUE(lively.hello(std::nullopt));
    drainEvents();
    ASSERT_EQ(server_->hub().sessionCount(), 3u);

    // No hello within the handshake time.
    clock_.advance(std::chrono::seconds(5));
    ASSERT_TRUE(mute.waitClosed());
    EXPECT_EQ(static_cast<int>(*mute.closeCode), static_cast<int>(CloseCode::TimedOut));

    // Silent for the idle time (it reads no ping, so it answers none): the deaf one goes; the one
    // that keeps asking stays.
    for (int i = 0; i < 4; ++i) {
        // Four steps of 10 seconds with a request in each keep the lively client's silence at 15
        // seconds or less, while the deaf one passes 30. A single jump of 40 seconds would time
        // out both.
        clock_.advance(std::chrono::seconds(10));
        ASSERT_TRUE(lively.request(100 + i, wire::op::get, QCborMap{{wire::key::path, QStringLiteral("walls/w")}})
                        .contains(wire::key::ok));
    }
    // Both silent clients are gone and only the lively one is left, which makes it the session
    // that the shutdown has to end.
    ASSERT_TRUE(runUntil([&] { return server_->hub().sessionCount() == 1u; }));
    EXPECT_FALSE(lively.closeCode.has_value());

    server_->hub().shutdown();
    ASSERT_TRUE(lively.waitClosed());
    // A code of its own lets a client tell a server that is stopping from a timeout or a fault in
    // its own messages.
    EXPECT_EQ(static_cast<int>(*lively.closeCode), static_cast<int>(CloseCode::ServerGoingDown));
}

}  // namespace
}  // namespace vrex::server::testing
