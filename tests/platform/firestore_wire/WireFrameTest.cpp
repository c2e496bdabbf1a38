/*
 * Fixes which frames must be refused and which accepted, mostly by asking two decoders the same
 * question: decodeFrame, which yields a CBOR map that decodeValue and the request decoders read
 * further, and decodeFrameValues, which turns the bytes straight into values. The frames come from
 * hand-written hex, from a CBOR stream writer and from the codec's own encoders. A refusal has to
 * be a DecodeError; an exception of another type fails the test. The last test damages one valid
 * frame at every byte, to cover what the listed cases do not name.
 */
#include "platform/firestore/wire/WireCodec.h"
#include "platform/firestore/wire/WireReader.h"

#include <QCborStreamWriter>

#include <gtest/gtest.h>

namespace vrex::firestore::wire {
namespace {

// Two digits make a byte. QByteArray::fromHex skips characters that are not hex digits, so a
// typing slip changes the frame without an error.
QByteArray wireHex(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex));
}

// A message {"a": <item>} around the item's bytes.
QByteArray wireMessageWith(const QByteArray& item)
{
    // 0xa1 opens a map of one field and 0x61 0x61 is the text "a". The map has room for one item,
    // so bytes left over after it make the frame malformed.
    return wireHex("a16161") + item;
}

struct MalformedCase {
    const char* name;
    QByteArray frame;
};

std::vector<MalformedCase> wireMalformedFrames()
{
    QByteArray deep;
    // 0x81 is a list of one, so this is the integer 0 inside 200 lists.
    for (int i = 0; i < 200; ++i) deep += char(0x81);
    deep += char(0x00);
    // In the hex, the first byte of an item holds its type in the top three bits and a length,
    // count or value in the rest. 0xd9 announces a two-byte tag: 9859 is the timestamp, 985a the
    // geo point, 985b the reference and 985c the field value. The huge lengths and counts have
    // next to no bytes behind them, so they are refused for what they claim. 3b8000000000000000 is
    // -1 - 2^63, one below the smallest signed 64-bit integer, and 7832 announces 50 bytes: 48
    // letters and a broken pair.
    return {
        {"empty", QByteArray()},
        {"not a map", wireHex("80")},
        {"a key without a value", wireHex("a16161")},
        {"text longer than the frame", wireMessageWith(wireHex("7b7fffffffffffffff"))},
        {"bytes longer than the frame", wireMessageWith(wireHex("5affffffff00"))},
        {"a list of four billion", wireMessageWith(wireHex("9b0000000100000000"))},
        {"a map of four billion", wireMessageWith(wireHex("bb000000010000000000"))},
        {"nested past the depth limit", wireMessageWith(deep)},
        {"invalid UTF-8", wireMessageWith(wireHex("62c328"))},
        {"invalid UTF-8 in a long text", wireMessageWith(wireHex("7832") + QByteArray(48, 'a') + wireHex("c328"))},
        {"invalid UTF-8 in a field name", wireHex("a162c32801")},
        {"a text cut in its middle", wireMessageWith(wireHex("63616263").left(3))},
        {"an unsigned integer past 64 bits signed", wireMessageWith(wireHex("1bffffffffffffffff"))},
        {"a negative integer past 64 bits signed", wireMessageWith(wireHex("3b8000000000000000"))},
        {"the most negative CBOR integer", wireMessageWith(wireHex("3bffffffffffffffff"))},
        {"undefined", wireMessageWith(wireHex("f7"))},
        {"an unknown simple value", wireMessageWith(wireHex("f0"))},
        {"bytes after the message", wireHex("a000")},
        {"a stray break", wireMessageWith(wireHex("ff"))},
        {"a tag without content", wireMessageWith(wireHex("d99859"))},
        {"an unterminated indefinite list", wireMessageWith(wireHex("9f01"))},
        {"an unknown tag", wireMessageWith(wireHex("d9ffff00"))},
        {"a standard date tag", wireMessageWith(wireHex("c11a5f5e1000"))},
        {"a timestamp with a nanosecond too many", wireMessageWith(wireHex("d99859820a1a3b9aca00"))},
        {"a timestamp of three parts", wireMessageWith(wireHex("d9985983010203"))},
        {"a geo point of integers", wireMessageWith(wireHex("d9985a820102"))},
        {"a reference that is a number", wireMessageWith(wireHex("d9985b01"))},
        {"an unknown field value", wireMessageWith(wireHex("d9985c8109"))},
        {"an increment by a text", wireMessageWith(wireHex("d9985c82026178"))},
        {"a map with a number for a key", wireMessageWith(wireHex("a10101"))},
        {"a field twice in one map", wireMessageWith(wireHex("a2617801617802"))},
        {"a break in a definite list", wireMessageWith(wireHex("8201ff"))},
        {"a break in a definite map", wireMessageWith(wireHex("a1ff01"))},
        {"a break as a map's value", wireHex("bf6161ff")},
        {"a text chunk inside indefinite bytes", wireMessageWith(wireHex("5f6161ff"))},
        {"a bytes chunk inside an indefinite text", wireMessageWith(wireHex("7f4161ff"))},
        {"an indefinite chunk inside an indefinite text", wireMessageWith(wireHex("7f7f6161ffff"))},
        {"an unterminated indefinite text", wireMessageWith(wireHex("7f6161"))},
        {"an indefinite integer", wireMessageWith(wireHex("1f"))},
        {"an indefinite tag", wireMessageWith(wireHex("df00"))},
        {"reserved additional information 28", wireMessageWith(wireHex("1c"))},
        {"reserved additional information 29 of a list", wireMessageWith(wireHex("9d"))},
        {"reserved additional information 30 of a simple value", wireMessageWith(wireHex("fe"))},
        {"a message with a reserved head", wireHex("bc")},
        {"a simple value in its own byte", wireMessageWith(wireHex("f820"))},
        {"false in two bytes", wireMessageWith(wireHex("f814"))},
        {"an overlong UTF-8 form", wireMessageWith(wireHex("62c080"))},
        {"an overlong three-byte UTF-8 form", wireMessageWith(wireHex("63e08080"))},
        {"a lone surrogate in UTF-8", wireMessageWith(wireHex("63eda080"))},
        {"a surrogate pair in UTF-8", wireMessageWith(wireHex("66eda0bdedb880"))},
        {"a code point past U+10FFFF", wireMessageWith(wireHex("64f4908080"))},
        {"a UTF-8 sequence split between chunks", wireMessageWith(wireHex("7f61c361a9ff"))},
        {"a float cut short", wireMessageWith(wireHex("fb3ff0"))},
        {"a length cut short", wireMessageWith(wireHex("7a0000"))},
    };
}

TEST(WireFrameTest, everyMalformedFrameThrowsTheOneDecodeError)
{
    for (const auto& c : wireMalformedFrames()) {
        bool refused = false;
        try {
            // Either step may refuse. The value is decoded too, because bytes can be well-formed
            // CBOR and still hold nothing the database knows, such as an unknown tag.
            const QCborMap message = decodeFrame(c.frame);
            (void)decodeValue(message.value(QStringLiteral("a")));
        } catch (const DecodeError&) {
            refused = true;
        }
        EXPECT_TRUE(refused) << c.name;
        // The one-pass reader refuses the same frames with the same error.
        EXPECT_THROW(decodeFrameValues(c.frame), DecodeError) << c.name << " (one pass)";
    }
}

// Texts of every form that Qt's CBOR tree would hand out changed, read the same on both paths.
TEST(WireFrameTest, bothReadersKeepALeadingByteOrderMarkInValuesAndNames)
{
    // U+FEFF is the three bytes ef bb bf in UTF-8, so with the x the text has four bytes, as the
    // head 0x64 in the hex says.
    const QString marked = QString(QChar(0xfeff)) + QStringLiteral("x");
    const std::vector<QByteArray> frames{
        wireMessageWith(wireHex("64efbbbf78")),          // a text
        wireMessageWith(wireHex("7f63efbbbf6178ff")),    // an indefinite text
        wireMessageWith(wireHex("81a164efbbbf7801")),    // a field name, in a list
        wireMessageWith(wireHex("d9985b64efbbbf78")),    // a reference
    };
    const std::vector<Value> expected{marked, marked, ValueList{ValueMap{{marked, 1}}}, DocumentPathValue{marked}};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(decodeValue(decodeFrame(frames[i]).value(QStringLiteral("a"))), expected[i]) << i;
        EXPECT_EQ(decodeFrameValues(frames[i]).value(QStringLiteral("a")), expected[i]) << i << " (one pass)";
    }
    // Only the leading mark is at stake: one inside a text, and two at its head, stay as written.
    const QString twice = QString(2, QChar(0xfeff)) + QStringLiteral("y") + QChar(0xfeff);
    QCborMap message;
    message.insert(QStringLiteral("a"), encodeValue(twice));
    EXPECT_EQ(decodeValue(decodeFrame(encodeFrame(message)).value(QStringLiteral("a"))), Value(twice));
    EXPECT_EQ(decodeFrameValues(encodeFrame(message)).value(QStringLiteral("a")), Value(twice));
}

TEST(WireFrameTest, refusesAFramePastItsSizeAndAcceptsNestingWithinTheLimit)
{
    QCborMap big;
    big.insert(QStringLiteral("a"), QString(1000, QLatin1Char('x')));
    const QByteArray frame = encodeFrame(big);
    EXPECT_THROW(decodeFrame(frame, FrameLimits{.maxBytes = 500}), DecodeError);
    // The limit is inclusive: a frame of exactly maxBytes is accepted.
    EXPECT_NO_THROW(decodeFrame(frame, FrameLimits{.maxBytes = frame.size()}));
    EXPECT_THROW(decodeFrameValues(frame, FrameLimits{.maxBytes = 500}), DecodeError);
    EXPECT_NO_THROW(decodeFrameValues(frame, FrameLimits{.maxBytes = frame.size()}));

    Value nested = 1;
    // Each turn wraps the value in one more list, 60 in the end; with the message's own map around
    // them they still fit the default depth.
    for (int i = 0; i < 60; ++i) nested = ValueList{nested};
    QCborMap message;
    message.insert(QStringLiteral("a"), encodeValue(nested));
    EXPECT_EQ(decodeValue(decodeFrame(encodeFrame(message)).value(QStringLiteral("a"))), nested);
    EXPECT_THROW(decodeFrame(encodeFrame(message), FrameLimits{.maxDepth = 30}), DecodeError);
    EXPECT_EQ(decodeFrameValues(encodeFrame(message)).value(QStringLiteral("a")), nested);
    EXPECT_THROW(decodeFrameValues(encodeFrame(message), FrameLimits{.maxDepth = 30}), DecodeError);
}

// A frame {"a": [maps...]} of maps with the given numbers of fields, written straight as CBOR.
QByteArray wireFrameOfMaps(const std::vector<int>& sizes)
{
    // For sizes {2, 1} this is {"a": [{"0": 0, "1": 1}, {"0": 0}]}. Names are the running numbers,
    // distinct within a map, so a refusal comes from the counts and not from a repeated field.
    QByteArray bytes;
    QCborStreamWriter writer(&bytes);
    // Each start call states its count, so exactly that many entries must follow.
    writer.startMap(1);
    writer.append(QLatin1String("a"));
    writer.startArray(static_cast<quint64>(sizes.size()));
    for (int fields : sizes) {
        writer.startMap(static_cast<quint64>(fields));
        for (int i = 0; i < fields; ++i) {
            writer.append(QString::number(i));
            writer.append(qint64(i));
        }
        writer.endMap();
    }
    writer.endArray();
    writer.endMap();
    return bytes;
}

TEST(WireFrameTest, mapsOfTooManyFieldsAreRefusedAloneAndTogether)
{
    const QCborValue fits = decodeFrame(wireFrameOfMaps({5'000})).value(QStringLiteral("a"));
    EXPECT_EQ(decodeValue(fits).toList()->front().toMap()->size(), 5'000);
    // 2'000 maps of 100 hold 200'000 fields and pass, while three of 5'000 hold 15'000 and are
    // refused below. The joint limit is thus no plain count of fields: it weighs large maps more
    // heavily.
    EXPECT_NO_THROW(decodeFrame(wireFrameOfMaps(std::vector<int>(2'000, 100))));
    EXPECT_THROW(decodeFrame(wireFrameOfMaps({5'001})), DecodeError);
    EXPECT_THROW(decodeFrame(wireFrameOfMaps({5'000, 5'000, 5'000})), DecodeError);
    EXPECT_EQ(decodeFrameValues(wireFrameOfMaps({5'000})).value(QStringLiteral("a")).toList()->front().toMap()->size(), 5'000);
    EXPECT_NO_THROW(decodeFrameValues(wireFrameOfMaps(std::vector<int>(2'000, 100))));
    EXPECT_THROW(decodeFrameValues(wireFrameOfMaps({5'001})), DecodeError);
    EXPECT_THROW(decodeFrameValues(wireFrameOfMaps({5'000, 5'000, 5'000})), DecodeError);
}

TEST(WireFrameTest, malformedRequestsOfTheRightShapeAreRefusedByTheirDecoders)
{
    // Catches DecodeError only; another exception leaves the lambda and fails the test.
    const auto refused = [](auto decode, const QCborValue& cbor) {
        try {
            decode(cbor);
        } catch (const DecodeError&) {
            return true;
        }
        return false;
    };
    const auto query = [](const QCborValue& c) { return decodeQuery(c); };
    const auto writes = [](const QCborValue& c) { return decodeWrites(c); };
    const auto snapshot = [](const QCborValue& c) { return decodeSnapshot(c); };
    // The one-pass reader's form of the snapshot decoder: the same value through the bytes.
    const auto snapshotOnePass = [](const QCborValue& c) {
        // The refusal may come from decodeFrameValues or from snapshotFromValue, and both count.
        // The found value is dereferenced unchecked, as "s" was put in just above.
        QCborMap m;
        m.insert(QStringLiteral("s"), c);
        ValueMap values = decodeFrameValues(encodeFrame(m));
        return snapshotFromValue(std::move(*values.find(QStringLiteral("s"))));
    };
    EXPECT_TRUE(refused(query, QCborValue(1)));
    EXPECT_TRUE(refused(query, QCborMap{{"collection", "a"}, {"limit", -1}}));
    // A filter is a list of three: the field's path as a list of names, the operator's number and
    // the operand. 99 is no operator's number.
    EXPECT_TRUE(refused(query, QCborMap{{"collection", "a"}, {"filters", QCborArray{QCborArray{QCborArray{"f"}, 99, 1}}}}));
    EXPECT_TRUE(refused(query, QCborMap{{"collection", "a"}, {"filters", QCborArray{QCborArray{QCborArray{"f"}, 8, 1}}}}));
    EXPECT_TRUE(refused(query, QCborMap{{"collection", "a"}, {"orderBy", QCborArray{QCborArray{QCborArray{}, true}}}}));
    // In turn: a kind that does not exist, data that is not a map, and an update entry of one part
    // where a path and a value belong.
    EXPECT_TRUE(refused(writes, QCborArray{QCborMap{{"kind", 7}, {"path", "a/b"}}}));
    EXPECT_TRUE(refused(writes, QCborArray{QCborMap{{"kind", 0}, {"path", "a/b"}, {"data", 3}}}));
    EXPECT_TRUE(refused(writes, QCborArray{QCborMap{{"kind", 1}, {"path", "a/b"}, {"updates", QCborArray{QCborArray{1}}}}}));
    EXPECT_TRUE(refused(snapshot, QCborMap{{"listen", 1}}));
    EXPECT_TRUE(refused(snapshot, QCborMap{{"listen", 1}, {"version", 1}, {"docs", QCborArray{}},
                                           {"changes", QCborArray{QCborArray{0, QCborMap{{"path", "a/b"}}, -5, 0}}}}));
    // A snapshot that is accepted as it stands, as the last two checks show. Each case built on it
    // changes one field, so its refusal can be put down to that field.
    const QCborMap good{{"listen", 1}, {"version", 1}, {"docs", QCborArray{}}, {"changes", QCborArray{}}};
    const auto with = [&](const QString& key, const QCborValue& value) {
        QCborMap m = good;
        m.insert(key, value);
        return m;
    };
    // A change is a list of type, document, old index and new index, where -1 means no position
    // and -5 means nothing. A kept document must not bring data, a pending position cannot be
    // negative, and a version of 1.5 is no integer.
    const std::vector<QCborValue> badSnapshots{
        QCborValue(1),
        QCborMap{{"listen", 1}},
        with("changes", QCborArray{QCborArray{0, QCborMap{{"path", "a/b"}}, -5, 0}}),
        with("changes", QCborArray{QCborArray{9, QCborMap{{"path", "a/b"}}, -1, 0}}),
        with("changes", QCborArray{QCborArray{0, QCborMap{{"path", "a/b"}}, -1}}),
        with("docs", QCborArray{QCborMap{{"version", 1}}}),
        with("docs", QCborArray{QCborMap{{"path", 1}}}),
        with("docs", QCborArray{QCborMap{{"path", "a/b"}, {"kept", true}, {"data", QCborMap{}}}}),
        with("docs", QCborArray{QCborMap{{"path", "a/b"}, {"data", 3}}}),
        with("docs", QCborArray{QCborMap{{"path", "a/b"}, {"pending", 1}}}),
        with("docs", QCborArray{QCborMap{{"path", "a/b"}, {"serverTimes", QCborArray{QCborArray{QCborArray{}, 1}}}}}),
        with("docs", QCborArray{QCborMap{{"path", "a/b"}, {"serverTimes", QCborArray{QCborArray{QCborArray{""}, 1}}}}}),
        with("pendingAt", QCborArray{-1}),
        with("whole", 1),
        with("version", 1.5),
    };
    for (const QCborValue& bad : badSnapshots) {
        EXPECT_TRUE(refused(snapshot, bad)) << bad.toDiagnosticNotation().toStdString();
        EXPECT_TRUE(refused(snapshotOnePass, bad)) << bad.toDiagnosticNotation().toStdString() << " (one pass)";
    }
    // Shows that the base itself passes; otherwise each refusal above could be its fault.
    EXPECT_FALSE(refused(snapshot, good));
    EXPECT_FALSE(refused(snapshotOnePass, good));
}

// Decodes a frame as a session or a client would: any outcome but a clean result or DecodeError fails.
bool wireDecodesOrRefuses(const QByteArray& frame)
{
    // Looks only for the parts that are present, since a damaged name can make one disappear. A
    // DecodeError here does not return: the one-pass decoder below gets the same bytes after a
    // refusal too.
    try {
        const QCborMap message = decodeFrame(frame);
        if (message.contains(QStringLiteral("writes"))) (void)decodeWrites(message.value(QStringLiteral("writes")));
        if (message.contains(QStringLiteral("query"))) (void)decodeQuery(message.value(QStringLiteral("query")));
        if (message.contains(QStringLiteral("snap"))) (void)decodeSnapshot(message.value(QStringLiteral("snap")));
    } catch (const DecodeError&) {
    } catch (...) {
        return false;
    }
    try {
        ValueMap values = decodeFrameValues(frame);
        // A null from find means the frame has no snapshot. The value found is handed over by
        // move, so values is not used again.
        if (Value* snap = values.find(QStringLiteral("snap"))) (void)snapshotFromValue(std::move(*snap));
        return true;
    } catch (const DecodeError&) {
        return true;
    } catch (...) {
        return false;
    }
}

TEST(WireFrameTest, everyTruncationAndEveryFlippedByteOfARichFrameIsRefusedCleanly)
{
    QueryDefinition query;
    query.collectionPath = QStringLiteral("walls/w/routes");
    query.filters = {{FieldPath("g"), FilterOperator::In, ValueList{1, 2.5, "x"}}};
    query.orderBy = {{FieldPath("g"), true}};
    query.limit = 3;
    query.startAt = Bound{{Timestamp{5, 6}}, false};
    const std::vector<Write> writes{Write::set("a/1", ValueMap{{"n", FieldValue::increment(std::int64_t{1})},
                                                               {"at", FieldValue::serverTimestamp()},
                                                               {"geo", GeoPoint{1, 2}},
                                                               {"ref", DocumentPathValue{"a/2"}},
                                                               {"raw", Value::bytes(QByteArray("\0\1", 2))}}),
                                    Write::update("a/2", {{FieldPath("m.k"), ValueList{ValueMap{{"z", -0.0}}}}})};
    WireSnapshot snapshot;
    snapshot.listenId = 3;
    snapshot.version = 9;
    snapshot.changes.push_back({DocumentChange::Type::Added,
                                {"a/1", 4, std::make_shared<const ValueMap>(ValueMap{{"n", 1}}), false, false, {}}, -1, 0});
    QCborMap message{{QStringLiteral("id"), 7}, {QStringLiteral("op"), QStringLiteral("commit")}};
    message.insert(QStringLiteral("writes"), encodeWrites(writes));
    message.insert(QStringLiteral("query"), encodeQuery(query));
    message.insert(QStringLiteral("snap"), encodeSnapshot(snapshot));
    const QByteArray frame = encodeFrame(message);
    ASSERT_TRUE(wireDecodesOrRefuses(frame));

    // A CBOR item cut short is never complete, so each cut must be refused, down to the empty
    // frame.
    for (qsizetype n = 0; n < frame.size(); ++n) {
        EXPECT_THROW(decodeFrame(frame.left(n)), DecodeError) << "a frame cut at " << n;
        EXPECT_THROW(decodeFrameValues(frame.left(n)), DecodeError) << "a frame cut at " << n << " (one pass)";
    }
    // A flipped byte can leave a valid frame, such as one with another letter in a text, so a
    // normal result is allowed here as well as a refusal.
    for (qsizetype i = 0; i < frame.size(); ++i) {
        // 0x20 is the lowest bit of the type, so it turns the list head 0x82 into the map head
        // 0xa2; 0x01 changes a length or value by one, 0x80 makes an ASCII letter non-ASCII and
        // 0xff inverts the whole byte.
        for (const char mask : {char(0x01), char(0x20), char(0x80), char(0xff)}) {
            QByteArray flipped = frame;
            flipped[i] = char(flipped[i] ^ mask);
            // Printed as an unsigned char so that 0xff shows as 255 and not as a negative number.
            EXPECT_TRUE(wireDecodesOrRefuses(flipped)) << "byte " << i << " flipped by " << int(static_cast<unsigned char>(mask));
        }
    }
}

}  // namespace
}  // namespace vrex::firestore::wire
