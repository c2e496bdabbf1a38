/*
 * Holds the streaming writer to the exact bytes of the tree-building encoder, and both to what the
 * one-pass reader takes back. Shared generators supply the material: a list of values, a list of
 * awkward texts, and a pair of snapshots. The tests compare the encodings first, from single
 * values up to whole frames, and then read frames back and write them again. The round trip proves
 * something only because the writer was matched against the tree encoder first, so a failure in
 * the earlier tests should be looked at before one in the last.
 */
#include "platform/firestore/wire/WireCodec.h"
#include "platform/firestore/wire/WireReader.h"
#include "platform/firestore/wire/WireWriter.h"
#include "tests/platform/firestore/EdgeValues.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace vrex::firestore::wire {
namespace {

// Every kind of value the channel carries, nested in lists and maps too.
ValueList writerEveryValue()
{
    ValueList values = firestore::testing::edgeValues();
    values.push_back(-std::numeric_limits<double>::quiet_NaN());
    values.push_back(std::numeric_limits<std::int64_t>::min());
    values.push_back(std::numeric_limits<std::int64_t>::max());
    values.push_back(Timestamp{253402300799, 999'999'999});
    values.push_back(Timestamp{-62135596800, 1});
    // The negative zero equals 0.0 as a double, so only a comparison of the written bytes can tell
    // whether its sign survived.
    values.push_back(GeoPoint{-0.0, 180});
    values.push_back(DocumentPathValue{"walls/w/routes/r"});
    values.push_back(QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC));
    values.push_back(QStringLiteral("žluťoučký kůň 🧗"));
    // A decoder that strips a leading mark would drop this first character, and the bytes written
    // after the round trip would come out shorter.
    values.push_back(QString(QString(QChar(0xfeff)) + QStringLiteral("a leading byte-order mark")));
    values.push_back(QString(300, QLatin1Char('l')));
    // The explicit length keeps the leading zero byte; without it the literal would be read as an
    // empty C string.
    values.push_back(Value::bytes(QByteArray("\0\1\xff", 3)));
    // The keys are given with z before a, so the two encoders also have to agree on the order in
    // which entries are written.
    values.push_back(ValueMap{{"z", 1}, {"a", ValueList{ValueMap{{"deep", Value::bytes(QByteArray("\0\1", 2))}}}}});
    values.push_back(FieldValue::increment(std::int64_t{-3}));
    values.push_back(FieldValue::arrayUnion({1, "a"}));
    // The copy is complete before push_back runs, so this list nests every value above, the
    // transforms included, but not itself.
    values.push_back(ValueList(values.begin(), values.end()));
    return values;
}

WireDocument writerDocument(const QString& path, std::int64_t version, ValueMap data)
{
    // The data is taken by value and moved into the shared map, so a caller passing its own
    // variable keeps it. The pointer made here is never null; documents without data are written
    // out by hand below.
    return WireDocument{path, version, std::make_shared<const ValueMap>(std::move(data)), false, false, {}};
}

// Snapshots with every optional part present and absent.
std::vector<WireSnapshot> writerSnapshots()
{
    // Everything but the id stays at its default, which covers the optional parts being absent.
    WireSnapshot bare;
    bare.listenId = 1;
    WireSnapshot rich;
    rich.listenId = std::numeric_limits<std::int64_t>::max();
    rich.version = 1'000'000'000'000;
    rich.whole = true;
    rich.fromCache = true;
    rich.hasPendingWrites = true;
    ValueMap data;
    // The size is read before the insertion, so the keys run f0, f1, f2 and no two values share
    // one.
    for (const Value& v : writerEveryValue()) data.insert(QStringLiteral("f%1").arg(data.size()), v);
    rich.documents.push_back(writerDocument("a/1", 4, data));
    rich.documents.back().hasPendingWrites = true;
    // The second path is given by segments, so the dot in its first segment belongs to the name:
    // it has two segments, a.b and c, not three.
    rich.documents.back().pendingServerTimestamps = {PendingServerTimestamp{FieldPath("t.u"), Value(5)},
                                                     PendingServerTimestamp{FieldPath::of({"a.b", "c"}), Value()}};
    // Documents with null data, once with the flag after it set and once without, take the path
    // that writes no map.
    rich.documents.push_back({"a/2", 3, nullptr, true, false, {}});
    rich.documents.push_back({"a/3", 0, nullptr, false, false, {}});
    rich.changes.push_back({DocumentChange::Type::Removed, {"a/0", 0, nullptr, false, false, {}}, 2, -1});
    rich.changes.push_back({DocumentChange::Type::Modified, writerDocument("a/1", 7, ValueMap{{"n", 1}}), 0, 3});
    rich.pendingPositions = {0, 2};
    // The order matters: the tests below take the rich snapshot with back().
    return {bare, rich};
}

TEST(WireWriterTest, writesEveryValueAsTheTreeEncoderDoes)
{
    for (const Value& value : writerEveryValue()) {
        WireWriter writer;
        writer.value(value);
        EXPECT_EQ(writer.take().toHex().toStdString(), encodeValue(value).toCbor().toHex().toStdString()) << describe(value).toStdString();
    }
}

// Texts at the edges of the encoder's fast path, lengths at each head size, odd UTF-16.
ValueList writerEdgeTexts()
{
    ValueList texts;
    // A CBOR head holds lengths up to 23 in its first byte, and from 24, 256 and 65'536 on it
    // needs one, two and four further bytes. Each pair here stands on both sides of such a step.
    for (int n : {0, 1, 23, 24, 255, 256, 65'535, 65'536, 70'000}) texts.push_back(QString(n, QLatin1Char('t')));
    // Each of these characters takes two bytes in UTF-8, so the head has to say 600, not 300.
    texts.push_back(QString(300, QChar(0x00e9)));
    texts.push_back(QStringLiteral("a\u007fz"));
    texts.push_back(QStringLiteral("\u0080"));
    // The last character of two UTF-8 bytes, then the first and the last of three.
    texts.push_back(QStringLiteral("\u07ff\u0800\uffff"));
    texts.push_back(QStringLiteral("route \U0001F9D7 8a+"));
    // In the order high, low these would form U+1F997. No text below puts them so, which leaves
    // each surrogate unpaired and without a valid UTF-8 form; the two encoders must still write
    // the same bytes for it.
    const QChar high(char16_t(0xd83e));
    const QChar low(char16_t(0xdd97));
    texts.push_back(QString(high));                                  // a lone high surrogate
    texts.push_back(QString(low));                                   // a lone low surrogate
    texts.push_back(QString(QStringLiteral("x") + high + QStringLiteral("y")));  // high without its low
    texts.push_back(QString(QString(low) + high));                          // the pair the wrong way round
    texts.push_back(QString(QString(50, QLatin1Char('a')) + high));           // a long text ending mid-pair
    return texts;
}

TEST(WireWriterTest, writesEdgeNumbersTextsAndSizesAsTheTreeEncoderDoes)
{
    // Zeros that differ only in sign and NaNs that differ only in their bits cannot be told apart
    // by comparing doubles, so they are judged by the bytes written.
    ValueList values{-0.0,
                     0.0,
                     std::numeric_limits<double>::quiet_NaN(),
                     -std::numeric_limits<double>::signaling_NaN(),
                     std::bit_cast<double>(std::uint64_t{0x7ff0000000000001}),
                     std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::denorm_min(),
                     std::numeric_limits<std::int64_t>::max(),
                     std::numeric_limits<std::int64_t>::min(),
                     std::numeric_limits<std::int64_t>::min() + 1};
    // CBOR stores a negative n as -1 - n, so the head changes width one step later than for
    // positives. With an edge of 24, the number 24 stores 24, -24 stores 23 and still fits the
    // first byte, and -25 stores 24 and needs one more.
    for (std::int64_t edge : {23LL, 24LL, 255LL, 256LL, 65'535LL, 65'536LL, 4'294'967'295LL, 4'294'967'296LL}) {
        values.push_back(edge);
        values.push_back(-edge);
        values.push_back(-edge - 1);
    }
    for (const Value& text : writerEdgeTexts()) values.push_back(text);
    for (int n : {0, 23, 24, 255, 256, 65'536}) {
        values.push_back(Value::bytes(QByteArray(n, '\xab')));
        values.push_back(ValueList(static_cast<std::size_t>(n), Value(n)));
        // Only 65'536 is past this limit, and its bytes and its list have already been added when
        // the map is skipped.
        if (n > 256) continue;  // a map's wider heads are checked below (filling one takes n^2)
        ValueMap map;
        for (int i = 0; i < n; ++i) map.insert(QString::number(i), i);
        values.push_back(std::move(map));
    }
    for (const Value& value : values) {
        WireWriter writer;
        writer.value(value);
        // Both results are kept, as they are compared twice: the sizes give a short message with
        // numbers, and the contents go through EXPECT_TRUE so that a mismatch does not print tens
        // of thousands of bytes.
        const QByteArray mine = writer.take();
        const QByteArray tree = encodeValue(value).toCbor();
        EXPECT_EQ(mine.size(), tree.size()) << describe(value).left(80).toStdString();
        EXPECT_TRUE(mine == tree) << describe(value).left(80).toStdString();
    }
}

// Heads past what a test can hold in memory (lengths of 2^32 and more) against the stream writer's
// (whose containers take the largest count to mean "of no known length", which ours never meet).
TEST(WireWriterTest, headsOfEveryWidthAreTheStreamWritersBytes)
{
    const std::vector<std::uint64_t> numbers{0, 23, 24, 255, 256, 65'535, 65'536, 4'294'967'295ULL,
                                             4'294'967'296ULL, std::numeric_limits<std::uint64_t>::max()};
    for (std::uint64_t n : numbers) {
        QByteArray expected;
        {
            // The containers opened here are never filled or closed, since only heads are
            // compared. For 24 the expected bytes are the heads of a tag, an array and a map,
            // followed by the integers 24 and -24.
            QCborStreamWriter stream(&expected);
            stream.append(QCborTag(n));
            if (n < std::numeric_limits<std::uint64_t>::max()) {
                stream.startArray(n);
                stream.startMap(n);
            }
            // A signed 64-bit integer cannot hold the last number in the list, so for that one the
            // tag's head alone is compared.
            if (n <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
                stream.append(qint64(n));
                stream.append(-qint64(n) - (n == std::uint64_t(std::numeric_limits<std::int64_t>::max()) ? 1 : 0));
            }
        }
        WireWriter writer;
        // The calls follow the order and the conditions used for the stream above, because the
        // heads are compared as one run of bytes.
        writer.tag(n);
        if (n < std::numeric_limits<std::uint64_t>::max()) {
            writer.startArray(n);
            writer.startMap(n);
        }
        if (n <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
            writer.integer(std::int64_t(n));
            writer.integer(-std::int64_t(n) - (n == std::uint64_t(std::numeric_limits<std::int64_t>::max()) ? 1 : 0));
        }
        EXPECT_EQ(writer.take().toHex().toStdString(), expected.toHex().toStdString()) << n;
    }
}

TEST(WireWriterTest, snapshotAndReplyFramesAreTheTreeEncodersBytesAndDecodeWithIt)
{
    for (const WireSnapshot& snapshot : writerSnapshots()) {
        QCborMap tree;
        // The frame is a map with the single key snap, and the streamed frame has to reproduce
        // that wrapping as well as the snapshot.
        tree.insert(QStringLiteral("snap"), encodeSnapshot(snapshot));
        const QByteArray streamed = encodeSnapshotFrame(snapshot);
        EXPECT_EQ(streamed.toHex().toStdString(), QCborValue(tree).toCbor().toHex().toStdString());
        // The id, the counts and the positions are enough here, because the equality above already
        // covers the content byte for byte.
        const WireSnapshot back = decodeSnapshot(decodeFrame(streamed).value(QStringLiteral("snap")));
        EXPECT_EQ(back.listenId, snapshot.listenId);
        EXPECT_EQ(back.documents.size(), snapshot.documents.size());
        EXPECT_EQ(back.changes.size(), snapshot.changes.size());
        EXPECT_EQ(back.pendingPositions, snapshot.pendingPositions);
    }
    const WireSnapshot rich = writerSnapshots().back();
    // QCborMap keeps the order of insertion, so re has to come before ok here just as in the
    // streamed reply.
    const QCborMap documentReply{{QStringLiteral("re"), 42}, {QStringLiteral("ok"), encodeDocument(rich.documents.front())}};
    EXPECT_EQ(encodeDocumentReplyFrame(42, rich.documents.front()).toHex().toStdString(), QCborValue(documentReply).toCbor().toHex().toStdString());
    // A document's bytes written once and replied again as they are: the same frames.
    for (const auto& d : rich.documents) {
        // The loop includes the documents without data, so their bytes are also checked both alone
        // and placed in a reply.
        const QByteArray item = encodeDocumentBytes(d);
        EXPECT_EQ(item.toHex().toStdString(), encodeDocument(d).toCbor().toHex().toStdString());
        EXPECT_EQ(encodeEncodedReplyFrame(1'000'000, item).toHex().toStdString(),
                  encodeDocumentReplyFrame(1'000'000, d).toHex().toStdString());
    }
    QCborArray list;
    for (const auto& d : rich.documents) list.append(encodeDocument(d));
    const QCborMap listReply{{QStringLiteral("re"), -7}, {QStringLiteral("ok"), list}};
    EXPECT_EQ(encodeDocumentsReplyFrame(-7, rich.documents).toHex().toStdString(), QCborValue(listReply).toCbor().toHex().toStdString());
    // An empty result still carries ok with an empty array; the key is not left out.
    const QCborMap emptyReply{{QStringLiteral("re"), 1}, {QStringLiteral("ok"), QCborArray{}}};
    EXPECT_EQ(encodeDocumentsReplyFrame(1, {}).toHex().toStdString(), QCborValue(emptyReply).toCbor().toHex().toStdString());
}

// Messages built as trees (requests, the cold answers) are written without Qt's stream writer:
// the bytes are still Qt's own, for every kind of item a tree may hold.
TEST(WireWriterTest, treesAreWrittenAsQtsEncoderWritesThem)
{
    QCborArray everyValue;
    for (const Value& v : writerEveryValue()) everyValue.append(encodeValue(v));
    // The maps have text, integer and byte string keys. Qt holds dates, URLs and UUIDs as tagged
    // items, so for those the writer must put out the tag as well as the content.
    const QCborValue trees[] = {
        QCborMap{{QStringLiteral("id"), 7}, {QStringLiteral("op"), QStringLiteral("get")},
                 {QStringLiteral("path"), QStringLiteral("points/p0001")}, {QStringLiteral("atLeast"), qint64(1'000'000'000'000)}},
        QCborMap{{QStringLiteral("values"), everyValue}},
        QCborMap{{1, QStringLiteral("an integer key")}, {-300, QCborValue(QCborValue::Null)}, {QByteArray("\0k", 2), true}},
        QCborArray{false, true, QCborValue(QCborValue::Null), QCborValue(QCborValue::Undefined), QCborValue(QCborSimpleType(99))},
        QCborArray{0, 23, 24, 255, 256, 65535, 65536, std::numeric_limits<qint64>::max(), -1, -24, -25,
                   std::numeric_limits<qint64>::min()},
        QCborArray{0.0, -0.0, 1.5, 1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()},
        QCborArray{QString(), QStringLiteral("žluťoučký kůň 🧗"), QString(300, QLatin1Char('l')), QByteArray(), QByteArray(70'000, 'b')},
        QCborValue(QCborTag(1001), QCborArray{1, 2}),
        QCborValue(QCborKnownTags::DateTimeString, QStringLiteral("2025-01-01T00:00:00Z")),
        QCborValue(QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC)),
        QCborValue(QUrl(QStringLiteral("https://example.org/a b"))),
        QCborValue(QUuid::fromString(QStringLiteral("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"))),
        QCborArray{QCborMap{}, QCborArray{}, QCborMap{{QStringLiteral("deep"), QCborArray{QCborMap{{QStringLiteral("x"), 1}}}}}},
    };
    for (const QCborValue& tree : trees) {
        WireWriter writer;
        writer.tree(tree);
        EXPECT_EQ(writer.take().toHex().toStdString(), tree.toCbor().toHex().toStdString()) << tree.toDiagnosticNotation().toStdString();
        // encodeFrame takes a map, so only the trees that are maps can be checked through it too.
        if (tree.isMap()) {
            EXPECT_EQ(encodeFrame(tree.toMap()).toHex().toStdString(), tree.toCbor().toHex().toStdString());
        }
    }
}

// Read back by the one-pass reader and written again: the same bytes, so nothing was lost or
// changed (the writer is checked against the tree encoder above).
TEST(WireWriterTest, theOnePassReaderReadsBackWhatEitherEncoderWrote)
{
    for (const WireSnapshot& snapshot : writerSnapshots()) {
        QCborMap tree;
        tree.insert(QStringLiteral("snap"), encodeSnapshot(snapshot));
        const QByteArray treeBytes = encodeFrame(tree);
        ValueMap read = decodeFrameValues(treeBytes);
        // The entry is dereferenced without a check, so the frame must contain snap. Moving it out
        // leaves the map's entry spent, and read is not used again.
        const WireSnapshot back = snapshotFromValue(std::move(*read.find(QStringLiteral("snap"))));
        EXPECT_EQ(encodeSnapshotFrame(back).toHex().toStdString(), treeBytes.toHex().toStdString());
        // The same trip for the frame written by the streaming writer. Both are held to the tree
        // encoder's bytes, so it must make no difference to the reader which encoder made the
        // frame.
        ValueMap again = decodeFrameValues(encodeSnapshotFrame(snapshot));
        EXPECT_EQ(encodeSnapshotFrame(snapshotFromValue(std::move(*again.find(QStringLiteral("snap"))))).toHex().toStdString(),
                  treeBytes.toHex().toStdString());
    }
    for (const Value& value : writerEveryValue()) {
        // Only a transform standing by itself is skipped; the list that ends writerEveryValue
        // still takes its nested ones through the reader.
        if (value.is<FieldValue>()) continue;  // transforms travel in requests, not answers
        QCborMap tree;
        tree.insert(QStringLiteral("x"), encodeValue(value));
        const QByteArray bytes = encodeFrame(tree);
        const Value back = decodeFrameValues(bytes).value(QStringLiteral("x"));
        // The one-pass reader and the tree decoder must also settle on the same kind of value for
        // the same bytes.
        EXPECT_EQ(back.type(), decodeValue(decodeFrame(bytes).value(QStringLiteral("x"))).type());
        WireWriter writer;
        writer.value(back);
        // Bytes are compared rather than values, since as doubles a NaN differs from itself and
        // -0.0 equals 0.0.
        EXPECT_EQ(writer.take().toHex().toStdString(), encodeValue(value).toCbor().toHex().toStdString())
            << describe(value).toStdString();
    }
    // This document holds every value and both pending server timestamps, so a single reply
    // exercises the whole layout of a document.
    const WireDocument document = writerSnapshots().back().documents.front();
    ValueMap reply = decodeFrameValues(encodeDocumentReplyFrame(9, document));
    EXPECT_EQ(reply.value(QStringLiteral("re")), Value(9));
    const WireDocument back = documentFromValue(std::move(*reply.find(QStringLiteral("ok"))));
    EXPECT_EQ(encodeDocument(back).toCbor(), encodeDocument(document).toCbor());
    // An error frame is built as a tree and read by the one-pass reader, which must bring back
    // both the code and the message.
    const FirestoreException error = errorFromValue(decodeFrameValues(encodeFrame(
        QCborMap{{QStringLiteral("e"), encodeError(ErrorCode::PermissionDenied, "no")}})).value(QStringLiteral("e")));
    EXPECT_EQ(error.code(), ErrorCode::PermissionDenied);
    EXPECT_EQ(error.message(), QStringLiteral("no"));
}

}  // namespace
}  // namespace vrex::firestore::wire
