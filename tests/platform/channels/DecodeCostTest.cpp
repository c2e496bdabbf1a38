// What decoding really takes from the heap, measured in a program of its own (it counts every
// allocation of the process).
#include "platform/channels/MessageLimit.h"
#include "platform/channels/StandardMessageCodec.h"
#include "platform/channels/StandardMethodCodec.h"
#include "tests/platform/channels/HeapMeter.h"

#include <gtest/gtest.h>

namespace vrex::channels {

namespace {

constexpr std::size_t kKibibyte = 1024;
constexpr std::size_t kMebibyte = 1024 * kKibibyte;

// Writes a list by hand: tag 12, the size, then one zero byte for each null. A null is a single
// byte in the message but a whole EncodableValue once decoded, so this shape grows the most
// obviously: 4,000,000 nulls are a message of 4,000,006 bytes.
QByteArray nullsMessage(std::size_t count)
{
    QByteArray out;
    ByteWriter writer(out);
    writer.writeByte(12);
    writer.writeSize(count);
    out.append(QByteArray(static_cast<qsizetype>(count), '\0'));
    return out;
}

QByteArray encodedValue(const EncodableValue& value)
{
    return StandardMessageCodec::instance().encodeMessage(value);
}

struct CostCase {
    const char* name;
    QByteArray message;
};

void PrintTo(const CostCase& c, std::ostream* os)
{
    *os << c.name;
}

// The messages are built before the first test runs, so their memory is part of each meter's
// baseline and not of its result. The shapes differ in how they grow: an ASCII text doubles, from
// one byte a character to two in a QString, while U+010C takes two bytes in both forms.
std::vector<CostCase> costCases()
{
    EncodableMap intKeys;
    for (int i = 0; i < 60000; ++i) intKeys.emplace(i, i);
    EncodableMap textKeys;
    for (int i = 0; i < 30000; ++i) textKeys.emplace(QStringLiteral("key-%1").arg(i), EncodableList{i, 0.5});
    return {
        {"listOfNulls", nullsMessage(100000)},
        {"mapOfIntegers", encodedValue(intKeys)},
        {"mapOfTextsToLists", encodedValue(textKeys)},
        {"nestedLists", encodedValue(EncodableList(60000, EncodableValue(EncodableList{EncodableValue()})))},
        {"shortTexts", encodedValue(EncodableList(80000, EncodableValue("ab")))},
        {"longAsciiText", encodedValue(QString(2'000'000, QLatin1Char('x')))},
        {"longNonAsciiText", encodedValue(QString(700'000, QChar(0x010C)))},
        {"typedLists", encodedValue(EncodableList{std::vector<double>(200000, 0.5), std::vector<float>(200000, 1.5f),
                                                  std::vector<std::uint8_t>(500000, 7)})},
    };
}

class DecodeCost : public ::testing::TestWithParam<CostCase> {};

}  // namespace

TEST(DecodeCostOfNulls, aRefusedFourMegabyteListOfNullsCostsNoMoreThanTheLimit)
{
    const QByteArray message = nullsMessage(4'000'000);
    for (const std::size_t limit : {kMebibyte, 16 * kMebibyte, kDefaultDecodedMessageLimit}) {
        const StandardMessageCodec codec(limit);
        // Made after the codec, so that only the decoding is counted.
        const vrex::testing::HeapMeter meter;
        EXPECT_THROW(codec.decodeMessage(message), CodecError);
        EXPECT_LE(meter.peakGrowth(), limit);
        RecordProperty("peakBytesUnderLimit" + std::to_string(limit), std::to_string(meter.peakGrowth()));
    }
}

// Measures the decoding once with a limit far above its need, then repeats it under smaller ones.
// If it takes 5 MiB, a limit of 8 MiB may still refuse it, being under twice that, but 32 MiB has
// to let it through; in both outcomes the heap must stay within the limit.
TEST_P(DecodeCost, neverTakesMoreThanTheLimitAndFitsInTwiceWhatItTakes)
{
    const QByteArray& message = GetParam().message;
    std::size_t taken = 0;
    {
        const StandardMessageCodec unlimited(std::numeric_limits<std::uint32_t>::max());
        const vrex::testing::HeapMeter meter;
        const EncodableValue value = unlimited.decodeMessage(message);
        // Read inside the block, whose end frees the value. Were it still alive when the next
        // meter is made, freeing it later would count against that meter's growth.
        taken = meter.peakGrowth();
    }
    RecordProperty("peakBytes", std::to_string(taken));
    for (const std::size_t limit : {64 * kKibibyte, 512 * kKibibyte, 2 * kMebibyte, 8 * kMebibyte, 32 * kMebibyte}) {
        const StandardMessageCodec codec(limit);
        const vrex::testing::HeapMeter meter;
        try {
            const EncodableValue value = codec.decodeMessage(message);
        } catch (const CodecError&) {
            // Reached only on a refusal, which is accepted just for limits below twice the
            // measured need.
            EXPECT_LT(limit, 2 * taken) << "refused under " << limit << " bytes, though it takes " << taken;
        }
        // Checked after a refusal as well, because the memory taken before the decoder gave up
        // counts too.
        EXPECT_LE(meter.peakGrowth(), limit) << "under a limit of " << limit;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, DecodeCost, ::testing::ValuesIn(costCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(DecodeCostOfCalls, aCallNotStartingWithItsNameCostsNothingToRefuse)
{
    // A million nulls first would be 56 MB to read, within the default limit.
    const QByteArray call = nullsMessage(1'000'000) + QByteArray(1, '\0');
    const vrex::testing::HeapMeter meter;
    EXPECT_THROW(StandardMethodCodec::instance().decodeMethodCall(call), CodecError);
    // Shows that the list is turned down by its tag before its elements are read. The allowance is
    // not zero because the thrown exception itself takes heap.
    EXPECT_LT(meter.peakGrowth(), 4 * kKibibyte);
    RecordProperty("peakBytes", std::to_string(meter.peakGrowth()));
}

}  // namespace vrex::channels
