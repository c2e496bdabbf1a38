/*
 * Checks how a competition boulder and the points marked on it are read from stored maps and
 * written back. Reading is lenient: numbers may come as text with a decimal comma, and values of
 * the wrong kind fall back to defaults or are dropped. Writing puts out the cleaned values, so
 * reading them again must give an equal object. A manual clock supplies the creation time where
 * the stored map has none.
 */
#include "features/competitions/domain/CompetitionBoulder.h"

#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <limits>

namespace vrex {
namespace {

using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

TEST(CompetitionBoulderTest, PointsReadTheirFallbacksAndDecimalCommas)
{
    struct Case {
        ValueMap stored;
        CompetitionBoulderPoint expected;
    };
    // Coordinates outside 0 to 1 are kept as they are, not clamped. An unreadable number, an empty
    // or blank type and a null size give the defaults, and a boolean photoIndex is not taken as 1.
    const std::vector<Case> cases{
        {{{"x", "0,35"}, {"y", 0.5}}, {.x = 0.35, .y = 0.5}},
        {{{"x", "left"}, {"type", ""}, {"size", Value()}}, {}},
        {{{"x", 1.4}, {"y", -0.2}, {"type", "start"}, {"size", "large"}, {"photoIndex", "2"}},
         {.x = 1.4, .y = -0.2, .type = "start", .size = "large", .photoIndex = 2}},
        {{{"type", "  "}, {"photoIndex", true}}, {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(CompetitionBoulderPoint::fromMap(cases[i].stored), cases[i].expected) << "case " << i;
    }
}

TEST(CompetitionBoulderTest, OutlinesNeedMoreThanFiveReadableNumbers)
{
    using Outline = std::optional<std::vector<double>>;
    // Six numbers are the fewest accepted, and an odd count such as seven passes too. One
    // unreadable entry, be it a boolean, a word or infinity, discards the whole outline instead of
    // just being skipped. A single text holding six numbers is no list and gives nothing.
    const std::vector<std::pair<Value, Outline>> cases{
        {Value::list({0.1, 0.2, 0.3, 0.4, 0.5}), std::nullopt},
        {Value::list({0.1, 0.2, 0.3, 0.4, 0.5, 0.6}), std::vector<double>{0.1, 0.2, 0.3, 0.4, 0.5, 0.6}},
        {Value::list({"0,1", " 0.2 ", 0.3, 0.4, 0.5, 1}), std::vector<double>{0.1, 0.2, 0.3, 0.4, 0.5, 1.0}},
        {Value::list({0.1, 0.2, true, 0.4, 0.5, 0.6}), std::nullopt},
        {Value::list({0.1, 0.2, "edge", 0.4, 0.5, 0.6}), std::nullopt},
        {Value::list({0.1, 0.2, std::numeric_limits<double>::infinity(), 0.4, 0.5, 0.6}), std::nullopt},
        {Value::list({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7}), std::vector<double>{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7}},
        {"0.1,0.2,0.3,0.4,0.5,0.6", std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(CompetitionBoulderPoint::outlineFrom(cases[i].first), cases[i].second) << "case " << i;
    }
}

TEST(CompetitionBoulderTest, APointWritesItsOutlineOnlyWithMoreThanFiveNumbers)
{
    // With five numbers the point still holds its outline in memory, but toMap leaves the key out,
    // matching the limit that reading applies. The type was not set here, so its default is
    // written.
    CompetitionBoulderPoint point{.x = 0.2, .y = 0.3, .outline = std::vector<double>{0.1, 0.2, 0.3, 0.4, 0.5}};
    ValueMap written = point.toMap();
    EXPECT_FALSE(written.contains("outline"));
    EXPECT_EQ(written.value("type"), Value("movement"));
    point.outline = std::vector<double>{0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    written = point.toMap();
    EXPECT_EQ(CompetitionBoulderPoint::fromMap(written), point);
}

TEST(CompetitionBoulderTest, ABoulderRoundTripsAndLeavesOutEmptyOptionalKeys)
{
    // The clock stands still until it is moved, so the creation time can be compared exactly. It
    // is declared before the scope that installs it and therefore outlives it.
    clock::ManualClock clock;
    clock::ScopedClock scopedClock{clock};
    // The map mixes usable and unusable values. It has no createdAt, so reading takes the current
    // time, and the flags given as the text "true" and the number 1 must not count as true.
    const ValueMap stored{{"competitionId", "c1"},
                          {"name", "Crimp"},
                          {"order", 2},
                          {"photoUrls", Value::list({"https://example.invalid/1.jpg"})},
                          {"points", Value::list({ValueMap{{"x", 0.5}, {"y", 0.5}}, "not a point"})},
                          {"mapX", "0,25"},
                          {"grade", "  "},
                          {"description", "   "},
                          {"tags", ValueList{}},
                          {"noMatching", "true"},
                          {"allFeet", true},
                          {"creatorId", ""},
                          {"creatorName", "eva"},
                          {"incomplete", 1}};
    const CompetitionBoulder boulder = CompetitionBoulder::fromMap("b1", stored);
    EXPECT_EQ(boulder.id, "b1");
    EXPECT_EQ(boulder.order, 2);
    // The text entry among the points is skipped, and the valid point beside it stays.
    ASSERT_EQ(boulder.points.size(), 1u);
    EXPECT_EQ(boulder.mapX, 0.25);
    EXPECT_FALSE(boulder.mapY.has_value());
    EXPECT_FALSE(boulder.grade.has_value());
    EXPECT_FALSE(boulder.description.has_value());
    EXPECT_FALSE(boulder.noMatching);
    EXPECT_TRUE(boulder.allFeet);
    EXPECT_FALSE(boulder.incomplete);
    // Reading capitalises the stored "eva", so the map written below differs from the one that was
    // read.
    EXPECT_EQ(boulder.creatorName, "Eva");
    EXPECT_EQ(boulder.createdAt, clock.now());

    const ValueMap written = boulder.toMap();
    // Empty optional values are written in two ways: these keys are left out, while grade and mapY
    // are written as null. The id is handed to fromMap separately and is not part of the map.
    for (const char* absent : {"description", "tags", "creatorId", "id"}) EXPECT_FALSE(written.contains(absent)) << absent;
    EXPECT_TRUE(written.value("grade").isNull());
    EXPECT_TRUE(written.value("mapY").isNull());
    EXPECT_EQ(written.value("creatorName"), Value("Eva"));
    EXPECT_EQ(written.keys().front(), "competitionId");
    EXPECT_EQ(written.value("createdAt"), Value(Timestamp::fromDateTime(clock.now())));
    EXPECT_EQ(CompetitionBoulder::fromMap("b1", written), boulder);

    // The second round trip fills the optional fields that were empty above, so the branches that
    // write them are covered as well.
    CompetitionBoulder full = boulder;
    full.grade = "6A";
    full.description = "Sit start";
    full.tags = {"crimp", "roof"};
    full.creatorId = "org";
    EXPECT_EQ(CompetitionBoulder::fromMap("b1", full.toMap()), full);
}

TEST(CompetitionBoulderTest, CopyWithReplacesOnlyThePhotos)
{
    // The given list replaces the old photos and is not appended, which would have put "a" in
    // twice.
    CompetitionBoulder boulder{.id = "b1", .name = "Crimp", .photoUrls = {"a"}};
    const CompetitionBoulder copy = boulder.copyWith({"a", "b"});
    EXPECT_EQ(copy.photoUrls, QStringList({"a", "b"}));
    EXPECT_EQ(copy.name, "Crimp");
}

}  // namespace
}  // namespace vrex
