// The climbing facts the app and the backend share: grade steps, opinion scores, outdoor ids.
#include "platform/climbing/DifficultyOpinion.h"
#include "platform/climbing/GradeSteps.h"
#include "platform/climbing/OutdoorId.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Grades are trimmed and matched without regard to case, and come back in their standard spelling.
// " 6a+ " moved by 2 goes over 6B to 6B+. Stepping past either end gives no value instead of
// staying on the last grade, and so does a text that is not a single grade of a scale, such as
// "6a/6b".
TEST(GradeSteps, gradesStepAlongTheirOwnScaleAndStopAtItsEnds)
{
    struct Case {
        const char* grade;
        int steps;
        std::optional<QString> result;
    };
    const std::vector<Case> cases{
        {"6A", 1, QStringLiteral("6A+")},
        {"6A", -1, QStringLiteral("5+")},
        {" 6a+ ", 2, QStringLiteral("6B+")},
        {"5+", 1, QStringLiteral("6A")},
        {"9C", 1, std::nullopt},
        {"4+", -1, std::nullopt},
        {"V0", 1, QStringLiteral("V1")},
        {"v16", 1, QStringLiteral("V17")},
        {"V17", 1, std::nullopt},
        {"V0", -1, std::nullopt},
        {"?", 1, std::nullopt},
        {"P", 1, std::nullopt},
        {"", -1, std::nullopt},
        {"6a/6b", 1, std::nullopt},
        {"VB", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        // Adds the grade and step to a failure, which would otherwise name only the shared line
        // below.
        SCOPED_TRACE(std::string(c.grade) + " " + std::to_string(c.steps));
        EXPECT_EQ(climbing::gradeSteppedBy(QString::fromUtf8(c.grade), c.steps), c.result);
    }
    EXPECT_EQ(climbing::fontGrades().size(), 26);
    EXPECT_EQ(climbing::vGrades().size(), 18);
}

// The distance has no sign: 6A to 6B is 2, over 6A+, in either direction. Grades of different
// scales have no distance, which is not the same as 0.
TEST(GradeSteps, stepsBetweenGradesOfOneScaleOnly)
{
    EXPECT_EQ(climbing::gradeStepsBetween(QStringLiteral("6A"), QStringLiteral("6B")), 2);
    EXPECT_EQ(climbing::gradeStepsBetween(QStringLiteral("6B"), QStringLiteral("6a")), 2);
    EXPECT_EQ(climbing::gradeStepsBetween(QStringLiteral("V3"), QStringLiteral("V3")), 0);
    EXPECT_EQ(climbing::gradeStepsBetween(QStringLiteral("V3"), QStringLiteral("6A")), std::nullopt);
    EXPECT_EQ(climbing::gradeStepsBetween(QStringLiteral("?"), QStringLiteral("6A")), std::nullopt);
}

// Spellings with and without accents, in either case and with spaces around them, lead to the same
// score. Unknown and blank texts give no value, so they cannot be taken for the 0 of "ok".
TEST(DifficultyOpinion, theThreeOpinionsInEveryFormTheyWereStored)
{
    const std::vector<std::pair<QString, std::optional<int>>> cases{
        {QStringLiteral("easier"), -1}, {QStringLiteral("lahsie"), -1}, {QStringLiteral(" ĽAHŠIE "), -1},
        {QStringLiteral("ok"), 0},      {QStringLiteral("Akurat"), 0},  {QStringLiteral("akurát"), 0},
        {QStringLiteral("Harder"), 1},  {QStringLiteral("tazsie"), 1},  {QStringLiteral(" ťažšie "), 1},
        {QStringLiteral("meh"), std::nullopt}, {QStringLiteral(""), std::nullopt}, {QStringLiteral("   "), std::nullopt},
    };
    for (const auto& [opinion, score] : cases) EXPECT_EQ(climbing::difficultyOpinionScore(opinion), score) << opinion.toStdString();
}

TEST(OutdoorId, oneToFourLowerCaseLettersAndADash)
{
    // Nothing has to follow the dash, so "o-" passes. Of the refused ones, "abcde-x" has five
    // letters, "w1" has no dash and "ab1-x" has a digit before it.
    for (const char* id : {"o-crag", "sk-1", "abcd-x", "o-"}) EXPECT_TRUE(climbing::isOutdoorId(QString::fromLatin1(id))) << id;
    for (const char* id : {"abcde-x", "O-crag", "-x", "w1", "", "1-a", "ab1-x"})
        EXPECT_FALSE(climbing::isOutdoorId(QString::fromLatin1(id))) << id;
}

}  // namespace
}  // namespace vrex::testing
