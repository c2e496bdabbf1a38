// The scored, noisy choice every pick of the generator goes through.
#include "features/generator/domain/GenPick.h"

#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vrex {
namespace {

using enginetest::PlannedRandom;

TEST(GenPick, emptyGivesNoneWithoutADrawAndOneItemIsAlwaysChosen)
{
    PlannedRandom random;
    const std::vector<int> none;
    EXPECT_FALSE(genpick::pick(none, [](int) { return 0.0; }, 0.45, random).has_value());
    EXPECT_EQ(random.draws, 0);
    // The draws cover the bottom, the middle and nearly the top of the range. A single item wins
    // with a score of -1e6 too, as there is no lowest acceptable score, and it still costs its
    // draw.
    for (double draw : {0.0, 0.5, 0.9999999999}) {
        PlannedRandom one(draw);
        EXPECT_EQ(genpick::pick(std::vector<int>{7}, [](int) { return -1e6; }, 0.45, one), 7);
        EXPECT_EQ(one.draws, 1);
    }
}

TEST(GenPick, theFirstOfEqualValuesWinsAndNotANumberNeverDoes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<double> scores;
        std::optional<int> chosen;
    };
    // The constant draw of 0.5 gives each item the same noise, so the scores alone decide. A
    // winner must be strictly greater than what came before, which keeps the first of equals and
    // shuts out not a number, whose comparisons are false, as well as minus infinity.
    const Case cases[] = {
        {"equal", {1, 1, 1}, 0},
        {"later strictly greater", {1, 2, 2}, 1},
        {"not a number skipped", {nan, 0, nan}, 1},
        {"only not a number", {nan, nan}, std::nullopt},
        {"minus infinity", {-std::numeric_limits<double>::infinity()}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> items;
        for (int i = 0; i < static_cast<int>(c.scores.size()); ++i)
            items.push_back(i);
        PlannedRandom random;
        const auto chosen = genpick::pick(items, [&](int i) { return c.scores[static_cast<std::size_t>(i)]; }, 0.45, random);
        EXPECT_EQ(chosen, c.chosen);
        // Skipped items take their draw too, so a bad score does not shift the draws that follow.
        EXPECT_EQ(random.draws, static_cast<int>(items.size()));
    }
}

TEST(GenPick, eachScoreComesBeforeItsDrawAndTheNoiseIsGumbel)
{
    // A draw u gives -ln(-ln u) times the noise, u kept inside [1e-9, 0.999999999].
    class LoggingRandom final : public RandomSource {
    public:
        explicit LoggingRandom(std::string& log) : m_log(log) {}
        double nextDouble() override
        {
            m_log += "d";
            return m_values[m_next++ % 3];
        }
        int nextInt(int) override { return 0; }
        bool nextBool() override { return false; }

    private:
        std::string& m_log;
        // As noise these give about -0.48, 2.25 and 0.37. With equal scores and a noise factor of
        // 1 the second item must win.
        double m_values[3] = {0.2, 0.9, 0.5};
        int m_next = 0;
    };
    std::string log;
    LoggingRandom random(log);
    const auto chosen = genpick::pick(
        std::vector<int>{0, 1, 2},
        [&](int) {
            log += "s";
            return 0.0;
        },
        1.0, random);
    EXPECT_EQ(log, "sdsdsd");
    EXPECT_EQ(chosen, 1);  // 0.9 gives the largest noise
    // Without the limits a draw of 0 would give minus infinity, which can't be chosen, and a draw
    // of 1 plus infinity. Held inside, they give about -3.03 and 20.7.
    PlannedRandom low(0.0);
    PlannedRandom high(1.0);
    const auto scoreOf = [](int) { return 0.0; };
    EXPECT_EQ(genpick::pick(std::vector<int>{0}, scoreOf, 1.0, low), 0);
    EXPECT_NEAR(genpick::gumbel(low), -std::log(-std::log(1e-9)), 1e-12);
    EXPECT_NEAR(genpick::gumbel(high), -std::log(-std::log(0.999999999)), 1e-9);
    // The default draw is 0.5, and -ln 0.5 is ln 2, so the noise is -ln(ln 2), about 0.37.
    PlannedRandom half;
    EXPECT_NEAR(genpick::gumbel(half), -std::log(std::log(2.0)), 1e-15);
}

}  // namespace
}  // namespace vrex
