// The linked Font and V wheels without widgets: where they start and who follows whom.
#include "core/widgets/grade/GradeWheelLink.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

using Wheel = GradeWheelLink::Wheel;

struct StartCase {
    const char* name;
    QString initial;
    bool allowUnknown;
    QString font;
    QString v;
    QString result;
};

class GradeWheelStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(GradeWheelStartTest, startsBothWheelsOnTheInitialGradeAndItsEquivalent)
{
    const StartCase& c = GetParam();
    const GradeWheelLink link(c.initial, c.allowUnknown);
    EXPECT_EQ(link.value(Wheel::font), c.font);
    EXPECT_EQ(link.value(Wheel::v), c.v);
    // The wheels' positions hold those values.
    EXPECT_EQ(link.items(Wheel::font)[link.index(Wheel::font)], c.font);
    EXPECT_EQ(link.items(Wheel::v)[link.index(Wheel::v)], c.v);
    // Confirming without moving gives the grade back in its own scale (Font when it was neither).
    EXPECT_EQ(link.result(), c.result);
    EXPECT_FALSE(link.leader().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Initial, GradeWheelStartTest,
    ::testing::Values(StartCase{"vGrade", "V5", false, "6C", "V5", "V5"},
                      StartCase{"fontGrade", "6B+", false, "6B+", "V4", "6B+"},
                      StartCase{"highestFont", "9C", false, "9C", "V17", "9C"},
                      StartCase{"vZeroWithUnknown", "V0", true, "4+", "V0", "V0"},
                      StartCase{"olderNameOfVZero", "VB", false, "6A", "V3", "6A"},
                      StartCase{"lowerCaseV", "v3", false, "6A", "V3", "6A"},
                      StartCase{"lowerCaseFont", "7a", false, "6A", "V3", "6A"},
                      StartCase{"bareNumber", "8", false, "6A", "V3", "6A"},
                      StartCase{"empty", "", false, "6A", "V3", "6A"},
                      StartCase{"unknownAllowed", "?", true, "?", "?", "?"},
                      StartCase{"unknownNotAllowed", "?", false, "6A", "V3", "6A"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(GradeWheelLinkTest, theListsAreTheScalesWithUnknownFirstWhenAllowed)
{
    const GradeWheelLink plain("6A", false);
    EXPECT_EQ(plain.items(Wheel::font).size(), 26);
    EXPECT_EQ(plain.items(Wheel::v).size(), 18);
    EXPECT_EQ(plain.items(Wheel::v).front(), "V0");
    EXPECT_EQ(plain.items(Wheel::v).back(), "V17");
    const GradeWheelLink unknown("6A", true);
    EXPECT_EQ(unknown.items(Wheel::font).size(), 27);
    EXPECT_EQ(unknown.items(Wheel::font).front(), "?");
    EXPECT_EQ(unknown.items(Wheel::v).front(), "?");
}

// One step: the user starts moving a wheel (or not: the program moves it) and it lands on an item.
struct Step {
    Wheel wheel;
    QString item;
    bool byUser;
};

struct LinkCase {
    const char* name;
    QString initial;
    bool allowUnknown;
    std::vector<Step> steps;
    QString font;
    QString v;
    QString result;
};

class GradeWheelFollowTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(GradeWheelFollowTest, theWheelTheUserMovesLeadsAndTheOtherFollows)
{
    const LinkCase& c = GetParam();
    GradeWheelLink link(c.initial, c.allowUnknown);
    for (const Step& step : c.steps) {
        if (step.byUser) link.userStarted(step.wheel);
        const int index = static_cast<int>(link.items(step.wheel).indexOf(step.item));
        ASSERT_GE(index, 0) << step.item.toStdString();
        const auto follow = link.selected(step.wheel, index);
        if (follow) {
            // The follower is sent to the position of its new value.
            EXPECT_NE(follow->wheel, step.wheel);
            EXPECT_EQ(follow->index, link.index(follow->wheel));
            // Its own arrival there, caused by the move, changes nothing more.
            EXPECT_FALSE(link.selected(follow->wheel, follow->index).has_value());
        }
    }
    EXPECT_EQ(link.value(Wheel::font), c.font);
    EXPECT_EQ(link.value(Wheel::v), c.v);
    EXPECT_EQ(link.result(), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, GradeWheelFollowTest,
    ::testing::Values(
        // The V wheel leads: Font goes to the V grade's equivalent; the result stays in Font.
        LinkCase{"vLeadsFromFont", "6B+", false, {{Wheel::v, "V6", true}}, "7A", "V6", "7A"},
        // The Font wheel leads, step by step.
        LinkCase{"fontLeadsStepByStep",
                 "7A",
                 false,
                 {{Wheel::font, "7A+", true}, {Wheel::font, "7B", true}},
                 "7B",
                 "V8",
                 "7B"},
        // A V grade stays the answer of a V start, whichever wheel was moved.
        LinkCase{"fontLeadsFromV", "V5", false, {{Wheel::font, "7C", true}}, "7C", "V9", "V9"},
        // "?" on the leader puts the follower on "?" and the answer is "?".
        LinkCase{"unknownOnTheFontWheel", "6A", true, {{Wheel::font, "?", true}}, "?", "?", "?"},
        LinkCase{"unknownOnTheVWheel", "V4", true, {{Wheel::v, "?", true}}, "?", "?", "?"},
        LinkCase{"backFromUnknown", "?", true, {{Wheel::v, "V2", true}}, "5+", "V2", "5+"},
        // A wheel moved by the program (no user start) leads nothing: the other stays.
        LinkCase{"noLeaderNoFollow", "6A", false, {{Wheel::font, "8A", false}}, "8A", "V3", "8A"},
        // The follower passing items on its way never moves the leader back.
        LinkCase{"followerPassingItems",
                 "6A",
                 false,
                 {{Wheel::font, "7A", true}, {Wheel::v, "V4", false}, {Wheel::v, "V5", false}, {Wheel::v, "V6", false}},
                 "7A",
                 "V6",
                 "7A"},
        // The last wheel the user started leads.
        LinkCase{"leaderChanges",
                 "6A",
                 false,
                 {{Wheel::font, "7B+", true}, {Wheel::v, "V10", true}},
                 "7C+",
                 "V10",
                 "7C+"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace vrex
