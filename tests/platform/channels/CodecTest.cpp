/*
 * Puts values through the message codec and method calls and replies through the method codec, and
 * checks both the bytes written and the result read back. The valid cases go out and back through
 * roundTrip, while the layout tests compare sizes and single bytes, so that two matching mistakes
 * in encoder and decoder cannot cancel out. The malformed cases are byte strings written by hand,
 * for which the decoder has to throw CodecError. An empty message has a meaning of its own in each
 * codec: null as a plain value, an error as a call, and "not implemented" as a reply.
 */
#include "platform/channels/StandardMessageCodec.h"
#include "platform/channels/StandardMethodCodec.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vrex::channels;

namespace {

const StandardMessageCodec& codec()
{
    return StandardMessageCodec::instance();
}

EncodableValue roundTrip(const EncodableValue& value)
{
    return codec().decodeMessage(codec().encodeMessage(value));
}

// Takes ints so that cases can list values above 127 without a cast at each one; only the low
// eight bits are kept, so 255 becomes the byte 0xFF even where char is signed.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) out.append(static_cast<char>(v));
    return out;
}

// The name becomes the last part of the generated test's name, so it has to be unique within the
// suite and made of letters, digits and underscores. It is a bare pointer that owns nothing, which
// suits string literals.
struct RoundTripCase {
    const char* name;
    EncodableValue value;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints. Without it a failing case would be shown as a dump of the struct's raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class CodecRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

}  // namespace

TEST_P(CodecRoundTrip, decodesToExactlyWhatWasEncoded)
{
    const EncodableValue& value = GetParam().value;
    const EncodableValue decoded = roundTrip(value);
    EXPECT_EQ(decoded, value) << describe(decoded).toStdString() << " vs " << describe(value).toStdString();
    // Pins the kind of value held as well as its content: a 64-bit integer that fits in 32 bits,
    // such as INT32_MAX, has to come back as the same alternative.
    EXPECT_EQ(decoded.index(), value.index());
}

// The cases sit on the edges of the format. INT32_MIN - 1 is the first negative number that no
// longer fits in four bytes, and 70000 characters are more than a two-byte size can hold (65535).
// The text with a leading U+FEFF would lose its first character in a decoder that strips byte
// order marks. The mixed and nested cases put differently sized items before one another and use a
// number, null and a list as map keys.
INSTANTIATE_TEST_SUITE_P(
    Values, CodecRoundTrip,
    ::testing::Values(
        RoundTripCase{"null", EncodableValue()},
        RoundTripCase{"true", EncodableValue(true)},
        RoundTripCase{"false", EncodableValue(false)},
        RoundTripCase{"zero", EncodableValue(0)},
        RoundTripCase{"negative", EncodableValue(-17)},
        RoundTripCase{"int32Max", EncodableValue(std::int64_t{INT32_MAX})},
        RoundTripCase{"int32MinMinusOne", EncodableValue(std::int64_t{INT32_MIN} - 1)},
        RoundTripCase{"int64Max", EncodableValue(std::numeric_limits<std::int64_t>::max())},
        RoundTripCase{"int64Min", EncodableValue(std::numeric_limits<std::int64_t>::min())},
        RoundTripCase{"double", EncodableValue(3.141592653589793)},
        RoundTripCase{"negativeZero", EncodableValue(-0.0)},
        RoundTripCase{"infinity", EncodableValue(std::numeric_limits<double>::infinity())},
        RoundTripCase{"emptyText", EncodableValue(QString())},
        RoundTripCase{"nonAsciiText", EncodableValue(QStringLiteral("Nová cesta – Ľúbka 🧗 «привет»"))},
        RoundTripCase{"longText", EncodableValue(QString(70000, QLatin1Char('x')))},
        RoundTripCase{"textStartingWithByteOrderMark", EncodableValue(QStringLiteral("\uFEFFrest"))},
        RoundTripCase{"bytes", EncodableValue(std::vector<std::uint8_t>{0, 1, 254, 255})},
        RoundTripCase{"emptyBytes", EncodableValue(std::vector<std::uint8_t>{})},
        RoundTripCase{"int32List", EncodableValue(std::vector<std::int32_t>{INT32_MIN, -1, 0, INT32_MAX})},
        RoundTripCase{"int64List", EncodableValue(std::vector<std::int64_t>{INT64_MIN, 5, INT64_MAX})},
        RoundTripCase{"float32List", EncodableValue(std::vector<float>{0.5f, -1.25f, 3e38f})},
        RoundTripCase{"float64List", EncodableValue(std::vector<double>{1e-300, -2.5})},
        RoundTripCase{"emptyList", EncodableValue(EncodableList{})},
        RoundTripCase{"emptyMap", EncodableValue(EncodableMap{})},
        RoundTripCase{"mixedList",
                      EncodableValue(EncodableList{EncodableValue(), true, 7, 2.5, "a",
                                                   std::vector<float>{1.0f}, EncodableList{},
                                                   EncodableMap{}})},
        RoundTripCase{"nestedMaps",
                      EncodableValue(EncodableMap{
                          {"outer", EncodableMap{{"inner", EncodableMap{{"deep", EncodableList{1, "two"}}}},
                                                 {"empty", EncodableMap{}}}},
                          {42, "number key"},
                          {EncodableValue(), "null key"},
                          {EncodableList{1, 2}, "list key"}})}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Codec, largeTypedDataRoundTrips)
{
    // 1,228,800 floats, close to 5 MB. Multiples of 0.25 in this range are exact in a float, so
    // the comparison needs no tolerance.
    std::vector<float> tensor(3 * 640 * 640);
    for (std::size_t i = 0; i < tensor.size(); ++i) tensor[i] = static_cast<float>(i) * 0.25f;
    std::vector<std::uint8_t> raw(300000);
    // The cast wraps modulo 256, and since 31 is odd the bytes run through all 256 values before
    // repeating: index 9 gives 279, stored as 23.
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i * 31);
    const EncodableValue value(EncodableMap{{"input", tensor}, {"raw", raw}});
    EXPECT_EQ(roundTrip(value), value);
}

TEST(Codec, typedDataIsAlignedToItsElementSize)
{
    // tag, size, then padding up to the next multiple of 8 from the start of the message
    const QByteArray encoded = codec().encodeMessage(std::vector<double>{1.0});
    // One tag byte, one size byte, six bytes of padding and the eight of the double. This is an
    // ASSERT because the lines below index into the array.
    ASSERT_EQ(encoded.size(), 16);
    EXPECT_EQ(encoded.at(0), 11);
    EXPECT_EQ(encoded.at(1), 1);
    EXPECT_EQ(encoded.mid(2, 6), QByteArray(6, '\0'));
}

// A size up to 253 is its own single byte. From 254 on, a marker byte comes first, followed by two
// bytes, or by four once the size exceeds 65535. The sums below are tag, size field and text, with
// one byte for each ASCII letter.
TEST(Codec, sizesUseOneThreeOrFiveBytes)
{
    EXPECT_EQ(codec().encodeMessage(QString(253, QLatin1Char('a'))).size(), 1 + 1 + 253);
    EXPECT_EQ(codec().encodeMessage(QString(254, QLatin1Char('a'))).size(), 1 + 3 + 254);
    EXPECT_EQ(codec().encodeMessage(QString(0x10000, QLatin1Char('a'))).size(), 1 + 5 + 0x10000);
}

// The width follows from the value: 5 is written as tag 3 and four bytes, lowest first, while 1 <<
// 40 does not fit and takes a tag and eight bytes.
TEST(Codec, smallIntegersTravelAsFourBytes)
{
    EXPECT_EQ(codec().encodeMessage(5), bytes({3, 5, 0, 0, 0}));
    EXPECT_EQ(codec().encodeMessage(std::int64_t{1} << 40).size(), 9);
}

TEST(Codec, emptyMessageIsNull)
{
    EXPECT_TRUE(codec().decodeMessage(QByteArray()).isNull());
}

struct MalformedCase {
    const char* name;
    QByteArray message;
};

void PrintTo(const MalformedCase& c, std::ostream* os)
{
    *os << c.name;
}

class CodecMalformed : public ::testing::TestWithParam<MalformedCase> {};

// Any exception other than CodecError fails the case too, so the decoder must check lengths itself
// and not let an allocation or conversion error escape.
TEST_P(CodecMalformed, isAnErrorNotACrash)
{
    EXPECT_THROW(codec().decodeMessage(GetParam().message), CodecError);
}

// Each message breaks one rule. The double has its seven bytes of padding but only one of its
// eight data bytes; 0xC3 opens a two-byte UTF-8 character that 0x28 cannot continue; the map
// announces one entry and ends after the key. In the deep case the 5000 bytes of 12 are read in
// pairs, as a list tag and a size of 12, which gives 2500 lists inside one another.
INSTANTIATE_TEST_SUITE_P(
    Bytes, CodecMalformed,
    ::testing::Values(
        MalformedCase{"unknownTag", bytes({99})},
        MalformedCase{"largeIntTag", bytes({5, 1, '1'})},
        MalformedCase{"truncatedInt32", bytes({3, 1, 2})},
        MalformedCase{"truncatedInt64", bytes({4, 1, 2, 3, 4})},
        MalformedCase{"truncatedDouble", bytes({6, 0, 0, 0, 0, 0, 0, 0, 1})},
        MalformedCase{"textLongerThanMessage", bytes({7, 10, 'a', 'b'})},
        MalformedCase{"hugeSizeTextDoesNotAllocate", bytes({7, 255, 255, 255, 255, 127})},
        MalformedCase{"invalidUtf8", bytes({7, 2, 0xC3, 0x28})},
        MalformedCase{"hugeFloatList", bytes({14, 255, 255, 255, 255, 255, 0, 0})},
        MalformedCase{"listLongerThanMessage", bytes({12, 200, 0})},
        MalformedCase{"mapMissingValue", bytes({13, 1, 0})},
        MalformedCase{"trailingBytes", bytes({0, 0})},
        MalformedCase{"missingSizeBytes", bytes({7, 254, 1})},
        MalformedCase{"nestedTooDeeply", QByteArray(5000, char(12)).append(char(0))}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Codec, randomBytesNeverCrash)
{
    // Every prefix of a valid message and a sweep of corrupted bytes either decode or throw.
    const QByteArray valid = codec().encodeMessage(EncodableMap{
        {"a", EncodableList{1, 2.5, "x", std::vector<std::int64_t>{1, 2}}}, {"b", EncodableMap{{1, true}}}});
    // Starts with the empty prefix, which decodes to null. There is nothing to assert on the
    // results: the test fails only if another exception or a crash gets out.
    for (qsizetype n = 0; n < valid.size(); ++n) {
        try {
            (void)codec().decodeMessage(valid.left(n));
        } catch (const CodecError&) {
        }
    }
    for (qsizetype i = 0; i < valid.size(); ++i) {
        // Among these are the tags of null (0), text (7), list (12) and map (13) and the two
        // markers of a longer size (254 and 255), so a hit can change the type of an item or the
        // length it claims.
        for (int b : {0, 1, 7, 12, 13, 127, 254, 255}) {
            QByteArray corrupted = valid;
            corrupted[i] = static_cast<char>(b);
            try {
                (void)codec().decodeMessage(corrupted);
            } catch (const CodecError&) {
            }
        }
    }
}

TEST(MethodCodec, callCarriesNameAndOneArgument)
{
    const auto& methods = StandardMethodCodec::instance();
    const MethodCall call{QStringLiteral("setMenus"), EncodableMap{{"file.title", "Súbor"}}};
    const MethodCall decoded = methods.decodeMethodCall(methods.encodeMethodCall(call));
    EXPECT_EQ(decoded.method, call.method);
    EXPECT_EQ(decoded.arguments, call.arguments);
}

// A call is two encoded values in a row, the name and then the argument, and the name has to be a
// text. An empty message, though a valid null for the message codec, has no name and is refused
// here.
TEST(MethodCodec, callWithoutTextNameIsMalformed)
{
    const auto& methods = StandardMethodCodec::instance();
    EXPECT_THROW(methods.decodeMethodCall(codec().encodeMessage(5)), CodecError);
    EXPECT_THROW(methods.decodeMethodCall(QByteArray()), CodecError);
}

TEST(MethodCodec, responsesRoundTrip)
{
    const auto& methods = StandardMethodCodec::instance();
    const auto success = methods.decodeResponse(methods.encodeResponse(MethodResponse::success("ok")));
    EXPECT_TRUE(success.isSuccess());
    EXPECT_EQ(success.value(), EncodableValue("ok"));

    const auto error = methods.decodeResponse(methods.encodeResponse(
        MethodResponse::error(QStringLiteral("bad-args"), QStringLiteral("url/scheme missing"))));
    // Stops the test here if the reply is no error, since the lines below read the error's parts.
    ASSERT_TRUE(error.isError());
    EXPECT_EQ(error.error().code, QStringLiteral("bad-args"));
    EXPECT_EQ(error.errorMessage(), QStringLiteral("url/scheme missing"));
    EXPECT_TRUE(error.error().details.isNull());

    // The message of an error may be null while its details are set; the two must not be mixed up
    // or shifted on the way.
    const auto withDetails = methods.decodeResponse(methods.encodeResponse(
        MethodResponse::error(QStringLiteral("x"), EncodableValue(), EncodableMap{{"n", 1}})));
    EXPECT_TRUE(withDetails.error().message.isNull());
    EXPECT_EQ(withDetails.error().details, EncodableValue(EncodableMap{{"n", 1}}));

    // "Not implemented" has no envelope at all, just zero bytes, which is how it stays distinct
    // from a success carrying null.
    EXPECT_TRUE(methods.encodeResponse(MethodResponse::notImplemented()).isEmpty());
    EXPECT_TRUE(methods.decodeResponse(QByteArray()).isNotImplemented());
}

// The first byte of a reply says what it is: 0 is a success followed by one value, 1 an error
// followed by code, message and details. So 2 is unknown, the second reply has the integer 1 (tag
// 3 and four bytes) as its code, and the third has one byte left after its null.
TEST(MethodCodec, malformedRepliesThrow)
{
    const auto& methods = StandardMethodCodec::instance();
    EXPECT_THROW(methods.decodeResponse(bytes({2})), CodecError);
    EXPECT_THROW(methods.decodeResponse(bytes({1, 3, 1, 0, 0, 0, 0, 0})), CodecError);  // code not a text
    EXPECT_THROW(methods.decodeResponse(bytes({0, 0, 0})), CodecError);                 // trailing
}
