#include "platform/firestore/wire/WireCodec.h"

#include <gtest/gtest.h>

namespace vrex::firestore::wire {
namespace {

QByteArray wireHex(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex));
}

// A message {"a": <item>} around the item's bytes.
QByteArray wireMessageWith(const QByteArray& item)
{
    return wireHex("a16161") + item;
}

struct MalformedCase {
    const char* name;
    QByteArray frame;
};

std::vector<MalformedCase> wireMalformedFrames()
{
    QByteArray deep;
    for (int i = 0; i < 200; ++i) deep += char(0x81);
    deep += char(0x00);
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
    };
}

TEST(WireFrameTest, everyMalformedFrameThrowsTheOneDecodeError)
{
    for (const auto& c : wireMalformedFrames()) {
        bool refused = false;
        try {
            const QCborMap message = decodeFrame(c.frame);
            (void)decodeValue(message.value(QStringLiteral("a")));
        } catch (const DecodeError&) {
            refused = true;
        }
        EXPECT_TRUE(refused) << c.name;
    }
}

TEST(WireFrameTest, refusesAFramePastItsSizeAndAcceptsNestingWithinTheLimit)
{
    QCborMap big;
    big.insert(QStringLiteral("a"), QString(1000, QLatin1Char('x')));
    const QByteArray frame = encodeFrame(big);
    EXPECT_THROW(decodeFrame(frame, FrameLimits{.maxBytes = 500}), DecodeError);
    EXPECT_NO_THROW(decodeFrame(frame, FrameLimits{.maxBytes = frame.size()}));

    Value nested = 1;
    for (int i = 0; i < 60; ++i) nested = ValueList{nested};
    QCborMap message;
    message.insert(QStringLiteral("a"), encodeValue(nested));
    EXPECT_EQ(decodeValue(decodeFrame(encodeFrame(message)).value(QStringLiteral("a"))), nested);
    EXPECT_THROW(decodeFrame(encodeFrame(message), FrameLimits{.maxDepth = 30}), DecodeError);
}

TEST(WireFrameTest, malformedRequestsOfTheRightShapeAreRefusedByTheirDecoders)
{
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
    EXPECT_TRUE(refused(query, QCborValue(1)));
    EXPECT_TRUE(refused(query, QCborMap{{"collection", "a"}, {"limit", -1}}));
    EXPECT_TRUE(refused(query, QCborMap{{"collection", "a"}, {"filters", QCborArray{QCborArray{QCborArray{"f"}, 99, 1}}}}));
    EXPECT_TRUE(refused(query, QCborMap{{"collection", "a"}, {"filters", QCborArray{QCborArray{QCborArray{"f"}, 8, 1}}}}));
    EXPECT_TRUE(refused(query, QCborMap{{"collection", "a"}, {"orderBy", QCborArray{QCborArray{QCborArray{}, true}}}}));
    EXPECT_TRUE(refused(writes, QCborArray{QCborMap{{"kind", 7}, {"path", "a/b"}}}));
    EXPECT_TRUE(refused(writes, QCborArray{QCborMap{{"kind", 0}, {"path", "a/b"}, {"data", 3}}}));
    EXPECT_TRUE(refused(writes, QCborArray{QCborMap{{"kind", 1}, {"path", "a/b"}, {"updates", QCborArray{QCborArray{1}}}}}));
    EXPECT_TRUE(refused(snapshot, QCborMap{{"listen", 1}}));
    EXPECT_TRUE(refused(snapshot, QCborMap{{"listen", 1}, {"version", 1}, {"docs", QCborArray{}},
                                           {"changes", QCborArray{QCborArray{0, QCborMap{{"path", "a/b"}}, -5, 0}}}}));
}

}  // namespace
}  // namespace vrex::firestore::wire
