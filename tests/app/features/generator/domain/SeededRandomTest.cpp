// The generator's seeded source against the published outputs of SplitMix64 and xoshiro256**, the
// way each kind of draw is cut from one output, and the rejection that keeps whole numbers unbiased.
#include "features/generator/domain/SeededRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace vrex::testing {
namespace {

// xoshiro256** from the state {1, 2, 3, 4}: the reference implementation's first ten outputs.
constexpr std::array<std::uint64_t, 10> xoshiroReference{
    11520u,
    0u,
    1509978240u,
    1215971899390074240u,
    1216172134540287360u,
    607988272756665600u,
    16172922978634559625u,
    8476171486693032832u,
    10595114339597558777u,
    2904607092377533576u,
};

SeededRandom referenceSource()
{
    return SeededRandom::fromState({1, 2, 3, 4});
}

TEST(SeededRandom, xoshiroGivesTheReferenceOutputs)
{
    SeededRandom random = referenceSource();
    for (std::uint64_t expected : xoshiroReference) EXPECT_EQ(random.nextRaw(), expected);
}

TEST(SeededRandom, splitMixGivesThePublishedOutputs)
{
    std::uint64_t state = 1234567;
    const std::array<std::uint64_t, 5> expected{
        6457827717110365317u, 3203168211198807973u, 9817491932198370423u, 4593380528125082431u,
        16408922859458223821u,
    };
    for (std::uint64_t value : expected) EXPECT_EQ(SeededRandom::splitMix64(state), value);
    std::uint64_t zero = 0;
    EXPECT_EQ(SeededRandom::splitMix64(zero), 0xE220A8397B1DCDAFULL);
}

TEST(SeededRandom, aSeedFillsTheStateWithFourSplitMixOutputs)
{
    for (std::int64_t seed : {std::int64_t{0}, std::int64_t{42}, std::int64_t{-1}, INT64_MIN}) {
        auto state = static_cast<std::uint64_t>(seed);
        std::array<std::uint64_t, 4> words{};
        for (std::uint64_t& w : words) w = SeededRandom::splitMix64(state);
        SeededRandom fromSeed(seed);
        SeededRandom fromWords = SeededRandom::fromState(words);
        for (int i = 0; i < 20; ++i) ASSERT_EQ(fromSeed.nextRaw(), fromWords.nextRaw()) << seed;
    }
    EXPECT_NE(SeededRandom(1).nextRaw(), SeededRandom(2).nextRaw());
}

TEST(SeededRandom, aRealIsTheTop53BitsOfOneOutput)
{
    SeededRandom random = referenceSource();
    for (std::uint64_t raw : xoshiroReference) {
        const double expected = static_cast<double>(raw >> 11) / 9007199254740992.0;
        const double value = random.nextDouble();
        EXPECT_EQ(value, expected);
        EXPECT_GE(value, 0.0);
        EXPECT_LT(value, 1.0);
    }
    // The largest output gives the largest real below 1.
    EXPECT_LT(static_cast<double>(UINT64_MAX >> 11) / 9007199254740992.0, 1.0);
}

TEST(SeededRandom, aBooleanIsTheTopBitOfOneOutput)
{
    SeededRandom random = referenceSource();
    for (std::uint64_t raw : xoshiroReference) EXPECT_EQ(random.nextBool(), (raw >> 63) == 1) << raw;
}

TEST(SeededRandom, aWholeNumberIsTheHighWordOfTheProduct)
{
    // 4 divides 2^32, so nothing is ever rejected: one output a draw.
    SeededRandom random = referenceSource();
    for (std::uint64_t raw : xoshiroReference) {
        EXPECT_EQ(random.nextInt(4), static_cast<int>(((raw >> 32) * 4) >> 32));
    }
    // A bound of 1 still takes one output.
    SeededRandom one = referenceSource();
    EXPECT_EQ(one.nextInt(1), 0);
    EXPECT_EQ(one.nextRaw(), xoshiroReference[1]);
}

TEST(SeededRandom, outputsThatWouldFavourSmallNumbersAreDrawnAgain)
{
    // For 3 the rejection threshold is 2^32 mod 3 = 1: only a product whose low word is 0 goes,
    // which is an output whose top 32 bits are 0, as the first three reference outputs are.
    SeededRandom random = referenceSource();
    const int value = random.nextInt(3);
    EXPECT_EQ(value, static_cast<int>(((xoshiroReference[3] >> 32) * 3) >> 32));
    // Four outputs were used: the next one is the fifth.
    EXPECT_EQ(random.nextRaw(), xoshiroReference[4]);

    // Without rejection the first output would have given 0.
    EXPECT_EQ(((xoshiroReference[0] >> 32) * 3) >> 32, 0u);
}

TEST(SeededRandom, wholeNumbersSpreadEvenlyOverTheirRange)
{
    std::array<int, 7> counts{};
    SeededRandom sevens(11);
    for (int i = 0; i < 70000; ++i) ++counts[static_cast<std::size_t>(sevens.nextInt(7))];
    for (int c : counts) EXPECT_NEAR(c, 10000, 450);

    // The largest bound stays inside its range.
    SeededRandom random(7);
    for (int i = 0; i < 1000; ++i) {
        const int v = random.nextInt(2147483647);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 2147483647);
    }
}

TEST(SeededRandom, aBoundBelowOneIsRefused)
{
    SeededRandom random(1);
    EXPECT_THROW(random.nextInt(0), std::invalid_argument);
    EXPECT_THROW(random.nextInt(-3), std::invalid_argument);
}

TEST(SeededRandom, copiesGoOnAlike)
{
    SeededRandom a(99);
    a.nextDouble();
    SeededRandom b = a;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.nextRaw(), b.nextRaw());
}

}  // namespace
}  // namespace vrex::testing
