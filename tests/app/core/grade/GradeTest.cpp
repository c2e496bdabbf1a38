/*
 * Pins the rules that turn grade texts into sort orders, levels, labels and buckets, and that
 * convert between the V and font scales. Most tests walk a table of inputs and print the failing
 * one. The functions differ in how they treat spaces, unknown texts and half-recognised grades, so
 * a rule seen in one table does not carry over to the next.
 */
#include "core/constants/GradeScales.h"
#include "core/data/OutdoorGrade.h"
#include "core/grade/GradeFormat.h"
#include "core/grade/GradeScale.h"
#include "core/utils/GradeUtils.h"

#include "tests/app/core/FakeCatalogue.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vrex;

TEST(GradeScales, orderOfEveryKindOfGradeText)
{
    // Blank texts and "?" give -1, while other unrecognised text such as "hard" or "V5+" gives 50.
    // A leading grade is enough: "7A+ (hard)" counts as 7A+ and "6A/6A+" as 6A. A bare "6" gets
    // 120, just below the 130 of "6a". The long digit string does not fit in 64 bits and must come
    // out as 0.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"6a", 130},   {"V4", 150},   {"vb", 100},  {"4", 45},    {"4+", 100},  {"5", 110},  {"5A", 112},
        {"P", 9990},   {"project", 9990}, {"9", 180}, {"V5+", 50}, {"", -1},    {"?", -1},   {"  ", -1},
        {" ?  ", -1},  {"9C", 350},   {"V17", 310}, {"V0+", 100}, {"v0-", 100}, {"1", 10},   {"3+", 35},
        {"5c+", 125},  {"7A+ (hard)", 200}, {"6A/6A+", 130}, {"6", 120}, {"8", 160}, {"5D", 110}, {"hard", 50},
        {"99999999999999999999", 0},
    };
    for (const auto& [grade, order] : cases) EXPECT_EQ(GradeScales::order(grade), order) << grade;
}

TEST(GradeScales, conversionsBetweenScales)
{
    // Texts without a V counterpart, such as "?" and "4", fall back to V0.
    const std::pair<const char*, const char*> vFor[] = {
        {"6A+", "V3"}, {"7A+", "V7"}, {"9C", "V17"}, {"?", "V0"}, {"4", "V0"}, {"6B", "V4"}, {"7B+", "V8"},
    };
    for (const auto& [grade, v] : vFor) EXPECT_EQ(GradeScales::vFor(grade), v) << grade;
    // The conversion does not round-trip: 9C becomes V17, but V17 becomes 9A. Unrecognised text
    // gives 4+.
    const std::pair<const char*, const char*> fontFor[] = {
        {"v4", "6B"}, {"V17", "9A"}, {"VB", "4+"}, {"X", "4+"}, {" v9 ", "7C"},
    };
    for (const auto& [grade, font] : fontFor) EXPECT_EQ(GradeScales::fontFor(grade), font) << grade;
    EXPECT_TRUE(GradeScales::isUnknown(QString(" ? ")));
    EXPECT_FALSE(GradeScales::isUnknown(std::nullopt));
    EXPECT_EQ(GradeScales::withUnknown({"5", "6A"}), (QStringList{"?", "5", "6A"}));
}

TEST(GradeScales, sortingPutsUngradedLastBothWays)
{
    using Grade = std::optional<QString>;
    std::vector<Grade> grades{"V3", "", "xyz", "6A", "P", "?", std::nullopt, "7A"};
    const auto sorted = [&](bool descending) {
        std::vector<Grade> g = grades;
        // V3 and 6A share a sort key, and ungraded entries also compare equal, so only a stable
        // sort gives the fixed order expected below.
        std::stable_sort(g.begin(), g.end(), [descending](const Grade& a, const Grade& b) {
            return GradeScales::compareForSort(a, b, descending) < 0;
        });
        return g;
    };
    EXPECT_EQ(sorted(false), (std::vector<Grade>{"V3", "6A", "7A", "", "xyz", "P", "?", std::nullopt}));
    // Descending turns round only the graded entries. Reversing the ascending list instead would
    // bring the ungraded ones to the front and swap V3 with 6A.
    EXPECT_EQ(sorted(true), (std::vector<Grade>{"7A", "V3", "6A", "", "xyz", "P", "?", std::nullopt}));
    // Bare digits and a grade text that starts with a grade keep their place.
    EXPECT_EQ(GradeScales::sortKey(QString("6a+ sit")), GradeScales::sortKey(QString("6A+")));
    EXPECT_TRUE(GradeScales::sortKey(QString("7")).has_value());
    // order() gives "xyz" a number although the sort treats it as ungraded, so order() cannot tell
    // the two apart.
    EXPECT_EQ(GradeScales::order("xyz"), 50);
    EXPECT_EQ(GradeScales::sortKey(QString("V3")), GradeScales::sortKey(QString("6A")));
}

TEST(GradeUtils, levelsAndCategories)
{
    // Level 0 and no level are different answers: "?" is 0, while "3", a missing grade and "V18"
    // have none. Spaces are not trimmed here, so " 6A" has no level either.
    const std::pair<std::optional<QString>, std::optional<int>> cases[] = {
        {"3", std::nullopt}, {" 6A", std::nullopt}, {"?", 0}, {"V0+", 0}, {"9B+", 17}, {"vb", 0},
        {"6a+", 3},          {"V12", 12},           {std::nullopt, std::nullopt}, {"V18", std::nullopt},
    };
    for (const auto& [grade, level] : cases) EXPECT_EQ(GradeUtils::toLevel(grade), level) << grade.value_or("null").toStdString();

    FakeCatalogue catalogue;
    const GradeCategoriesOf<FakeCatalogue> strings(catalogue);
    // Only the exact values 0, 3, 7 and 11 are shown to have a label; 5 lies between two of them
    // and gets an empty text, not the category below.
    EXPECT_EQ(GradeUtils::categoryLabel(strings, 5), "");
    EXPECT_EQ(GradeUtils::categoryLabel(strings, 0), "gradeCategoryBeginner");
    EXPECT_EQ(GradeUtils::categoryLabel(strings, 3), "gradeCategoryIntermediate");
    EXPECT_EQ(GradeUtils::categoryLabel(strings, 7), "gradeCategoryAdvanced");
    EXPECT_EQ(GradeUtils::categoryLabel(strings, 11), "gradeCategoryPro");
    ASSERT_EQ(GradeUtils::categories().size(), 4u);
    EXPECT_EQ(GradeUtils::categories()[3].color, 0xFFE53935u);
}

TEST(GradeFormat, labelsInBothScales)
{
    struct Case {
        const char* grade;
        const char* font;
        const char* v;
    };
    // A label corrects the case but keeps surrounding spaces when the scale stays the same: " 6a "
    // becomes " 6A " in font and plain "V3" in V. A grade with no counterpart, such as "V18" or
    // "3+", is returned as it is in both scales.
    const Case cases[] = {
        {" 6a ", " 6A ", "V3"}, {"VB", "4+", "V0"},     {"V4", "6B/6B+", "V4"}, {"4", "4", "4"},
        {"3+", "3+", "3+"},     {"5A", "5A", "V1"},     {"5C+", "5C+", "V3"},  {"V0+", "4+", "V0+"},
        {"V5+", "V5+", "V5+"},  {"V18", "V18", "V18"},  {"?", "?", "?"},       {" p ", " p ", " p "},
        {"", "", ""},           {"9C", "9C", "V17"},    {"7a+", "7A+", "V7"},  {"v12", "8A+", "V12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GradeFormat::label(c.grade, GradeScale::font), c.font) << c.grade;
        EXPECT_EQ(GradeFormat::label(c.grade, GradeScale::v), c.v) << c.grade;
    }
}

TEST(GradeFormat, levelLabelsBucketsAndSearchText)
{
    // Levels run from 0 to 17, and one outside gives an empty label. Level 3 spans two font
    // grades, hence "6A/6A+"; levelShort gives a single grade.
    EXPECT_EQ(GradeFormat::levelLabel(18, GradeScale::font), "");
    EXPECT_EQ(GradeFormat::levelLabel(-1, GradeScale::v), "");
    EXPECT_EQ(GradeFormat::levelLabel(3, GradeScale::font), "6A/6A+");
    EXPECT_EQ(GradeFormat::levelLabel(3, GradeScale::v), "V3");
    EXPECT_EQ(GradeFormat::levelShort(8, GradeScale::font), "7B");
    EXPECT_EQ(GradeFormat::levelShort(17, GradeScale::font), "9A");

    // A bucket is one grade, where a label may be a range: V4 falls in "6B", not "6B/6B+". Spaces
    // are trimmed, and a project counts as V17 in the V scale but stays "P" in font.
    const std::tuple<const char*, const char*, const char*> buckets[] = {
        {"V4", "6B", "V4"}, {" 6a ", "6A", "V3"}, {"P", "P", "V17"}, {" ? ", "?", "?"}, {"VB", "4+", "V0"},
    };
    for (const auto& [grade, font, v] : buckets) {
        EXPECT_EQ(GradeFormat::bucket(grade, GradeScale::font), font) << grade;
        EXPECT_EQ(GradeFormat::bucket(grade, GradeScale::v), v) << grade;
    }

    // The text is the grade as entered, then its font label, then its V label, with repeats kept,
    // so a search in either scale can match. A blank or missing grade gives nothing.
    EXPECT_EQ(GradeFormat::searchText(QString("V4")), "V4 6B/6B+ V4");
    EXPECT_EQ(GradeFormat::searchText(QString("7A+")), "7A+ 7A+ V7");
    EXPECT_EQ(GradeFormat::searchText(QString("  ")), "");
    EXPECT_EQ(GradeFormat::searchText(std::nullopt), "");

    // Case and outer spaces do not matter, but a "V" needs something valid after it, and "V5-" is
    // refused.
    for (const char* v : {"VB", "V0+", "v12", " V3 "}) EXPECT_TRUE(GradeFormat::isV(v)) << v;
    for (const char* v : {"V", "V5-", "6A", "VV1"}) EXPECT_FALSE(GradeFormat::isV(v)) << v;
}

TEST(GradeScale, idsAndStoredSetting)
{
    EXPECT_EQ(gradeScaleFromId(QString("V")), GradeScale::font);
    EXPECT_EQ(gradeScaleFromId(QString("v")), GradeScale::v);
    EXPECT_EQ(gradeScaleFromId(std::nullopt), GradeScale::font);
    EXPECT_EQ(gradeScaleId(GradeScale::v), "v");
    EXPECT_EQ(GradeScaleSetting::key, "grade_scale_v1");
    EXPECT_EQ(GradeScaleSetting::read(GradeScaleSetting::write(GradeScale::v)), GradeScale::v);
    // An unreadable stored value falls back to font.
    EXPECT_EQ(GradeScaleSetting::read(QString("garbage")), GradeScale::font);
}

TEST(OutdoorGrade, normalisesProblemGrades)
{
    // Font grades below 6A fold into three steps: "3" and "4c" become 4+, "5A+" and "5B" become 5,
    // and "5C" becomes 5+. Of a pair such as "6a/6b" the first counts. Blank or unrecognised text
    // becomes P, and so does "vb", while "?" is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"6a/6b", "6A"}, {"3", "4+"},   {"vb", "P"},   {"", "P"},     {"  ", "P"},   {"?", "?"},
        {"PROJECT", "P"}, {"5.12", "P"}, {"5A+", "5"}, {"5B", "5"},   {"5C", "5+"},  {"5+", "5+"},
        {"5", "5"},       {"6", "6A"},   {"7b+", "7B+"}, {"9C+", "P"}, {"v5", "V5"}, {" 8a+ ", "8A+"},
        {"4c", "4+"},     {"9d", "P"},   {"p", "P"},
    };
    for (const auto& [grade, normal] : cases) EXPECT_EQ(vrexGradeOf(grade), normal) << grade;
}
