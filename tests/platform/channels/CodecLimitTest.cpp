/*
 * Checks that decoding is bounded by what a message costs in memory once decoded, not by its
 * length on the wire. Compact messages go first to a codec capped at one mebibyte and to the
 * shared codec, then are wrapped as method calls and replies, and last travel between the two
 * sides of a ChannelHub. The refusal tests pin the order of checks as well: a value of the wrong
 * kind has to be reported before its content is read. The hub call test pumps the event loop until
 * each answer arrives, and the environment test changes a process-wide variable that it clears at
 * the end.
 */
#include "platform/channels/ChannelHub.h"
#include "platform/channels/MessageLimit.h"
#include "platform/channels/MethodChannel.h"
#include "platform/channels/StandardMessageCodec.h"
#include "platform/channels/StandardMethodCodec.h"
#include "tests/support/EventLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vrex::channels {

namespace {

constexpr std::size_t kOneMebibyte = 1024 * 1024;

// A list of `count` nulls: one byte each on the wire, a whole value slot each once decoded.
QByteArray listOfNulls(std::size_t count)
{
    // The bytes are laid down directly: tag 12 for a list, the size, then zeros, each of which
    // reads as a null. No EncodableList is built, so four million entries cost about four
    // megabytes here instead of their decoded size.
    QByteArray out;
    ByteWriter writer(out);
    writer.writeByte(12);
    writer.writeSize(count);
    out.append(QByteArray(static_cast<qsizetype>(count), '\0'));
    return out;
}

// Values a little over a mebibyte once decoded, and well under it on the wire.
struct ExpandingCase {
    const char* name;
    QByteArray message;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ExpandingCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const ExpandingCase& c, std::ostream* os)
{
    *os << c.name;
}

QByteArray encoded(const EncodableValue& value)
{
    return StandardMessageCodec::instance().encodeMessage(value);
}

std::vector<ExpandingCase> expandingCases()
{
    // The counts matter in both directions: each shape must pass 1,048,576 bytes decoded yet stay
    // below that encoded. For the nulls, 40000 slots do so from 27 bytes a slot (1,080,000). The
    // long text is 600,000 bytes on the wire but 1,200,000 as two-byte QChars.
    EncodableMap intKeys;
    for (int i = 0; i < 20000; ++i) intKeys.emplace(i, EncodableValue());
    EncodableList nestedLists(20000, EncodableValue(EncodableList{EncodableValue()}));
    EncodableList shortTexts(30000, EncodableValue("ab"));
    return {
        {"listOfNulls", listOfNulls(40000)},
        {"mapOfIntegers", encoded(intKeys)},
        {"nestedLists", encoded(nestedLists)},
        {"shortTexts", encoded(shortTexts)},
        {"longText", encoded(QString(600000, QLatin1Char('x')))},
        {"tinyTypedLists", encoded(EncodableList(30000, EncodableValue(std::vector<std::uint8_t>{1})))},
    };
}

class CodecLimitShapes : public ::testing::TestWithParam<ExpandingCase> {};

// Gives back the message of a CodecError so that a test can tell which check refused the input.
// The fallback text contains none of the phrases the tests look for, so a decode that succeeds
// fails them too; an exception of another type passes through.
std::string codecErrorOf(const std::function<void()>& decode)
{
    try {
        decode();
    } catch (const CodecError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(CodecLimit, aMegabyteListOfNullsIsRefusedUnderTheDefaultLimitAndASmallOne)
{
    // Four megabytes on the wire would be well over two hundred once decoded.
    const QByteArray message = listOfNulls(4'000'000);
    EXPECT_THROW(StandardMessageCodec(kOneMebibyte).decodeMessage(message), CodecError);
    // The default limit is 67,108,864 bytes, which four million entries exceed as soon as one slot
    // costs 17 bytes (68,000,000).
    EXPECT_THROW(StandardMessageCodec::instance().decodeMessage(message), CodecError);
    EXPECT_EQ(StandardMessageCodec::instance().decodedByteLimit(), kDefaultDecodedMessageLimit);
    EXPECT_EQ(kDefaultDecodedMessageLimit, std::size_t{64} * kOneMebibyte);
}

TEST_P(CodecLimitShapes, overTheLimitIsRefusedAndUnderTheDefaultDecodes)
{
    const QByteArray& message = GetParam().message;
    // With the wire size already under the cap, the refusal below can only come from counting the
    // decoded size. If a case grew past the cap on the wire, it would no longer prove that.
    ASSERT_LT(message.size(), static_cast<qsizetype>(kOneMebibyte));
    EXPECT_THROW(StandardMessageCodec(kOneMebibyte).decodeMessage(message), CodecError);
    EXPECT_NO_THROW(StandardMessageCodec::instance().decodeMessage(message));
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, CodecLimitShapes, ::testing::ValuesIn(expandingCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CodecLimit, theLimitCoversAWholeMethodCallAndReply)
{
    // Each value alone fits; a call or a reply carrying two of them does not.
    const QString longName(300000, QLatin1Char('n'));
    const EncodableValue nulls = EncodableList(12000, EncodableValue());
    // The name takes 600,000 bytes as QChars, which leaves 448,576 of the mebibyte. The 12000
    // nulls overrun that remainder from 38 bytes a slot (456,000), but fit alone up to 87
    // (1,044,000). Raising or lowering either count can therefore turn one of the expectations
    // around.
    const StandardMethodCodec capped(kOneMebibyte);
    EXPECT_NO_THROW(capped.decodeMethodCall(capped.encodeMethodCall({longName, {}})));
    EXPECT_NO_THROW(capped.decodeMethodCall(capped.encodeMethodCall({QStringLiteral("m"), nulls})));
    EXPECT_THROW(capped.decodeMethodCall(capped.encodeMethodCall({longName, nulls})), CodecError);

    // Built outside any expectation, so encoding must succeed even though the same codec refuses
    // to read the result back. The default codec then accepts these very bytes, which shows that
    // the refusal is due to the limit and not to a malformed reply.
    const QByteArray errorReply =
        capped.encodeResponse(MethodResponse::error(QStringLiteral("e"), EncodableValue(longName), nulls));
    EXPECT_NO_THROW(capped.decodeResponse(capped.encodeResponse(MethodResponse::success(nulls))));
    EXPECT_THROW(capped.decodeResponse(errorReply), CodecError);
    EXPECT_NO_THROW(StandardMethodCodec::instance().decodeResponse(errorReply));
}

TEST(MethodCodecRefusal, aCallNotStartingWithItsNameIsRefusedBeforeTheValueIsRead)
{
    // Each first value would fail in its own way, or cost a great deal, if it were read.
    QByteArray listWithBadTag = QByteArray::fromHex("0c03000063");  // [null, null, <tag 99>]
    QByteArray hugeMap = QByteArray::fromHex("0dffffffffff");      // a map of 2^32 - 1 entries
    QByteArray manyNulls = listOfNulls(4'000'000);
    // The appended zero byte is a null argument, so only the first value is wrong in each call.
    // Looking for the phrase about the method name matters: a bad tag, an impossible size or an
    // exceeded limit would also throw CodecError, but for a reason found only by reading on.
    for (const QByteArray& first : {listWithBadTag, hugeMap, manyNulls}) {
        const QByteArray call = first + QByteArray(1, '\0');
        const std::string error = codecErrorOf([&] { (void)StandardMethodCodec::instance().decodeMethodCall(call); });
        EXPECT_THAT(error, ::testing::HasSubstr("method name")) << first.left(8).toHex().toStdString();
    }
}

TEST(MethodCodecRefusal, anErrorReplyIsCheckedFieldByFieldBeforeTheRestIsRead)
{
    const QByteArray badTagList = QByteArray::fromHex("0c03000063");
    // code not a text, followed by a value that would fail to decode
    const QByteArray codeNotText = QByteArray::fromHex("01") + badTagList + QByteArray::fromHex("0000");
    // The leading 01 marks an error reply, followed by code, message and details. Here the list
    // stands where the code belongs, and the two zero bytes fill the other fields with nulls. In
    // the next reply 07 01 65 is the valid one-letter code "e", so the check has to move on to the
    // message.
    EXPECT_THAT(codecErrorOf([&] { (void)StandardMethodCodec::instance().decodeResponse(codeNotText); }),
                ::testing::HasSubstr("text code"));
    // a text code, then a message that is neither text nor null
    const QByteArray messageNotText =
        QByteArray::fromHex("01070165") + badTagList + QByteArray::fromHex("00");
    EXPECT_THAT(codecErrorOf([&] { (void)StandardMethodCodec::instance().decodeResponse(messageNotText); }),
                ::testing::HasSubstr("text or null"));
}

TEST(ChannelLimit, aCallOverTheHubsLimitIsAnsweredMalformedWithoutReachingTheHandler)
{
    ChannelHub hub(kOneMebibyte);
    EXPECT_EQ(hub.appSide().decodedMessageLimit(), kOneMebibyte);
    EXPECT_EQ(hub.hostSide().decodedMessageLimit(), kOneMebibyte);
    MethodChannel host(hub.hostSide(), QStringLiteral("vrex/test"));
    MethodChannel app(hub.appSide(), QStringLiteral("vrex/test"));
    int calls = 0;
    host.setMethodCallHandler([&](const MethodCall& call, MethodResult result) {
        ++calls;
        if (call.method == QStringLiteral("big")) {
            result.success(EncodableList(40000, EncodableValue()));
        } else {
            result.success("small");
        }
    });

    std::optional<MethodResponse> refused;
    app.invokeMethod(QStringLiteral("m"), EncodableList(40000, EncodableValue()),
                     [&](const MethodResponse& r) { refused = r; });
    // Stops the test if no answer came, since the optional is dereferenced below. Waiting for the
    // answer first also gives the zero count its meaning: the call has been dealt with by then,
    // not merely left in the queue.
    ASSERT_TRUE(vrex::testing::runUntil([&] { return refused.has_value(); }));
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(refused->isError());
    EXPECT_EQ(refused->error().code, QStringLiteral("malformed-call"));

    std::optional<MethodResponse> bigReply;
    // This call carries no arguments and so reaches the handler, which raises the count to one. It
    // is the handler's reply that is too large, and the caller gets an error in its place instead
    // of waiting forever.
    app.invokeMethod(QStringLiteral("big"), {}, [&](const MethodResponse& r) { bigReply = r; });
    ASSERT_TRUE(vrex::testing::runUntil([&] { return bigReply.has_value(); }));
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(bigReply->isError());
    EXPECT_EQ(bigReply->error().code, QStringLiteral("malformed-reply"));
}

TEST(ChannelLimit, theHubReadsItsLimitFromTheEnvironmentWhenMade)
{
    struct Case {
        const char* setting;
        std::size_t expected;
    };
    // A null setting means the variable is absent, which is distinct from set but empty.
    // Surrounding spaces are accepted, while zero, a negative number or a trailing unit falls back
    // to the default: "64MB" is not read as 64.
    const Case cases[] = {
        {nullptr, kDefaultDecodedMessageLimit},
        {"1048576", kOneMebibyte},
        {" 2000000 ", 2000000},
        {"", kDefaultDecodedMessageLimit},
        {"0", kDefaultDecodedMessageLimit},
        {"-5", kDefaultDecodedMessageLimit},
        {"64MB", kDefaultDecodedMessageLimit},
    };
    for (const Case& c : cases) {
        if (c.setting) {
            qputenv("VREX_CHANNEL_MESSAGE_LIMIT", c.setting);
        } else {
            qunsetenv("VREX_CHANNEL_MESSAGE_LIMIT");
        }
        // Made anew for each case, after the variable is set, because the limit is taken at
        // construction.
        ChannelHub hub;
        EXPECT_EQ(hub.appSide().decodedMessageLimit(), c.expected) << (c.setting ? c.setting : "unset");
    }
    // The last case leaves "64MB" behind; clearing it keeps the setting from reaching hubs made
    // later in the same process.
    qunsetenv("VREX_CHANNEL_MESSAGE_LIMIT");
}

}  // namespace vrex::channels
