// The competition grade field without widgets: the equivalent grade of the other scale, the scale
// a grade is shown on, and what each step selects and reports (the scale already shown changes
// nothing), with the note about the unknown grade.
#include "features/competitions/presentation/grade/CompGradeChoice.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vrex::testing {
namespace {

struct Conversion {
    const char* grade;
    GradeScale target;
    const char* expected;
};

class CompGradeConversionTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(CompGradeConversionTest, givesTheFirstGradeOfTheTargetScaleAtTheGradesLevel)
{
    const Conversion c = GetParam();
    EXPECT_EQ(equivalentGradeForScale(QString::fromUtf8(c.grade), c.target), QString::fromUtf8(c.expected)) << c.grade;
}

void PrintTo(const Conversion& c, std::ostream* out)
{
    *out << c.grade << " to " << (c.target == GradeScale::v ? "V" : "Font");
}

constexpr GradeScale toV = GradeScale::v;
constexpr GradeScale toFont = GradeScale::font;

INSTANTIATE_TEST_SUITE_P(
    Table, CompGradeConversionTest,
    ::testing::Values(
        // Font to V: "V" and the level.
        Conversion{"4+", toV, "V0"}, Conversion{"6A+", toV, "V3"}, Conversion{"7A+", toV, "V7"},
        Conversion{"7B+", toV, "V8"}, Conversion{"8C+", toV, "V16"}, Conversion{"9B", toV, "V17"},
        Conversion{"9C", toV, "V17"},
        // V to Font: the first Font grade of the level.
        Conversion{"V0", toFont, "4+"}, Conversion{"V3", toFont, "6A"}, Conversion{"V5", toFont, "6C"},
        Conversion{"V8", toFont, "7B"}, Conversion{"V17", toFont, "9A"},
        // Within a scale, a grade sharing its level with an earlier one becomes that one.
        Conversion{"6A+", toFont, "6A"}, Conversion{"6B+", toFont, "6B"}, Conversion{"6C+", toFont, "6C"},
        Conversion{"7B+", toFont, "7B"}, Conversion{"9A+", toFont, "9A"}, Conversion{"9B+", toFont, "9A"},
        Conversion{"7A+", toFont, "7A+"}, Conversion{"V5", toV, "V5"},
        // Letter case and spaces: the level is read upper-cased and trimmed.
        Conversion{"6a+", toV, "V3"}, Conversion{" 7c ", toV, "V9"}, Conversion{"v4", toFont, "6B"},
        // The unknown grade stays; a text without a level gives the list's first grade.
        Conversion{"?", toV, "?"}, Conversion{" ? ", toFont, "?"}, Conversion{"V", toFont, "4+"},
        Conversion{"3", toV, "V0"}, Conversion{"", toFont, "4+"}, Conversion{"Project", toV, "V0"}));

TEST(CompGradeChoicesTest, offerTheUnknownGradeFirstThenTheScalesGrades)
{
    const QStringList font = compGradeChoices(GradeScale::font);
    ASSERT_EQ(font.size(), 27);
    EXPECT_EQ(font.first(), "?");
    EXPECT_EQ(font.at(1), "4+");
    EXPECT_EQ(font.last(), "9C");
    const QStringList v = compGradeChoices(GradeScale::v);
    ASSERT_EQ(v.size(), 19);
    EXPECT_EQ(v.at(1), "V0");
    EXPECT_EQ(v.last(), "V17");
}

struct Input {
    std::optional<QString> grade;
    GradeScale scale;
    QString selected;
};

TEST(CompGradeChoiceTest, theOwnersGradePicksItsScale)
{
    const std::vector<Input> table{
        {std::nullopt, GradeScale::font, "6A"}, {QString("V5"), GradeScale::v, "V5"}, {QString("?"), GradeScale::font, "?"},
        {QString("6a+"), GradeScale::font, "6a+"}, {QString("V"), GradeScale::v, "V"}, {QString("VB"), GradeScale::v, "VB"},
        {QString("7C"), GradeScale::font, "7C"}};
    for (const Input& input : table) {
        CompGradeChoice choice;
        choice.takeInput(input.grade);
        EXPECT_EQ(choice.scale, input.scale) << input.grade.value_or("none").toStdString();
        EXPECT_EQ(choice.grade, input.selected);
        EXPECT_FALSE(choice.noteShown());
    }
}

TEST(CompGradeChoiceTest, theScaleAlreadyShownChangesNothingAndReportsNothing)
{
    CompGradeChoice choice;
    choice.takeInput(QString("6A+"));
    EXPECT_EQ(choice.switchScale(GradeScale::font), std::nullopt);
    EXPECT_EQ(choice.grade, "6A+");

    choice.takeInput(QString("V5"));
    EXPECT_EQ(choice.switchScale(GradeScale::v), std::nullopt);
    EXPECT_EQ(choice.grade, "V5");
}

TEST(CompGradeChoiceTest, switchingScaleReportsTheEquivalentGradeAndKeepsTheUnknownGrade)
{
    CompGradeChoice choice;
    choice.takeInput(QString("6a+"));
    EXPECT_EQ(choice.switchScale(GradeScale::v), std::optional<QString>("V3"));
    EXPECT_EQ(choice.scale, GradeScale::v);
    EXPECT_EQ(choice.switchScale(GradeScale::font), std::optional<QString>("6A"));

    choice.takeInput(QString("V"));
    EXPECT_EQ(choice.switchScale(GradeScale::font), std::optional<QString>("4+"));

    choice.takeInput(QString("?"));
    EXPECT_EQ(choice.switchScale(GradeScale::v), std::optional<QString>("?"));
    EXPECT_EQ(choice.scale, GradeScale::v);
}

TEST(CompGradeChoiceTest, theNoteOpensWithTheUnknownChipAndStaysClosedUntilItIsPickedAgain)
{
    CompGradeChoice choice;
    choice.takeInput(QString("?"));
    EXPECT_FALSE(choice.noteShown());
    EXPECT_EQ(choice.choose("?"), "?");
    EXPECT_TRUE(choice.noteShown());
    // The scale switch keeps "?" and the note.
    choice.switchScale(GradeScale::v);
    EXPECT_TRUE(choice.noteShown());

    choice.closeNote();
    EXPECT_FALSE(choice.noteShown());
    choice.takeInput(QString("?"));
    EXPECT_FALSE(choice.noteShown());
    EXPECT_EQ(choice.choose("V2"), "V2");
    EXPECT_FALSE(choice.noteShown());
    choice.choose("?");
    EXPECT_TRUE(choice.noteShown());
    // Another grade hides it; the owner's "?" does not open it again on its own.
    choice.choose("V1");
    choice.takeInput(QString("?"));
    EXPECT_FALSE(choice.noteShown());
}

}  // namespace
}  // namespace vrex::testing
