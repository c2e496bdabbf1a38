// The route forms' grade field without a screen: the chips of each scale, the equivalent grade when
// the scale changes, the selected chip, an off-list grade kept, and the date picker's range.
#include "features/routes/domain/RouteDateRange.h"
#include "features/routes/domain/RouteFormGrade.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// The unknown grade "?" is itself the first chip, so each count is one more than the number of
// grades: V0 to V17 are 18 grades and make 19 chips. The chip indexes in the tests below include
// it.
TEST(RouteFormGrade, ChipsAreUnknownThenTheShownScale)
{
    const QStringList font = RouteFormGrade::chips(false);
    ASSERT_EQ(font.size(), 27);
    EXPECT_EQ(font.first(), "?");
    EXPECT_EQ(font.at(1), "4+");
    EXPECT_EQ(font.last(), "9C");
    const QStringList v = RouteFormGrade::chips(true);
    ASSERT_EQ(v.size(), 19);
    EXPECT_EQ(v.at(1), "V0");
    EXPECT_EQ(v.last(), "V17");
}

struct EquivalentCase {
    const char* grade;
    bool toV;
    const char* expected;
};

// The input is trimmed and matched without regard to case, so " 6c " gives "V5". Font grades can
// share a level, and a conversion to Font yields the first of them, even from Font itself: "6A+"
// becomes "6A". "?" stays, while an empty or unlisted grade falls to the lowest grade of the
// target scale.
TEST(RouteFormGrade, EquivalentGradeForScale)
{
    const EquivalentCase cases[] = {
        {"6A+", true, "V3"},  {"V3", false, "6A"},   {"V4", false, "6B"},   {"8B+", true, "V14"},
        {"9C", true, "V17"},  {"9A", true, "V17"},   {"V17", false, "9A"},  {"V0", false, "4+"},
        {"?", true, "?"},     {"?", false, "?"},     {" ? ", true, "?"},    {"P", false, "4+"},
        {"P", true, "V0"},    {"6A+", false, "6A"},  {"7A+", true, "V7"},   {"V10", false, "7C+"},
        {" 6c ", true, "V5"}, {"", false, "4+"},
    };
    for (const EquivalentCase& c : cases) {
        EXPECT_EQ(RouteFormGrade::equivalentGradeForScale(c.toV, QString::fromUtf8(c.grade)), QString::fromUtf8(c.expected))
            << c.grade << (c.toV ? " to V" : " to Font");
    }
}

TEST(RouteFormGrade, EveryLevelHasAGradeOnBothScales)
{
    // Each V grade goes to Font and back to itself: the two lists meet at every level 0 to 17.
    for (const QString& v : RouteFormGrade::chips(true).mid(1)) {
        const QString font = RouteFormGrade::equivalentGradeForScale(false, v);
        // The opposite round trip would not hold, since Font is finer: "6A+" goes to "V3" and
        // comes back as "6A".
        EXPECT_EQ(RouteFormGrade::equivalentGradeForScale(true, font), v) << v.toStdString();
    }
}

struct ToggleCase {
    const char* start;
    bool startInV;
    bool toggleTo;
    const char* grade;
    int chip;  // -1: no chip selected
};

// Unlike equivalentGradeForScale, which turns "P" into the lowest grade, the form leaves an
// off-list grade alone when the scale changes, with no chip selected. "V3" is chip 4 and not 3
// because "?" takes index 0.
TEST(RouteFormGrade, ScaleToggleReplacesTheGradeAndSelectsItsChip)
{
    const ToggleCase cases[] = {
        {"6A+", false, true, "V3", 4},
        {"6A+", false, false, "6A", 4},   // the side already chosen recomputes the grade
        {"V4", true, false, "6B", 6},
        {"V4", true, true, "V4", 5},
        {"?", false, true, "?", 0},
        {"9C", false, true, "V17", 18},
        {"P", false, true, "P", -1},      // off-list grades stay as they are
        {"P", true, false, "P", -1},
        {"Project", false, false, "Project", -1},
        {"6a", false, true, "V3", 4},     // opened as "6A", the first grade of its level
    };
    for (const ToggleCase& c : cases) {
        RouteFormGrade form = RouteFormGrade::opened(QString::fromUtf8(c.start));
        // Choosing the current side recomputes the grade, so the start scale is set only when
        // opening has not chosen it already; that happens just for "P" started in V.
        if (form.inV() != c.startInV) form.chooseScale(c.startInV);
        form.chooseScale(c.toggleTo);
        EXPECT_EQ(form.inV(), c.toggleTo) << c.start;
        EXPECT_EQ(form.grade(), QString::fromUtf8(c.grade)) << c.start;
        EXPECT_EQ(form.selectedChip().value_or(-1), c.chip) << c.start;
    }
}

// A listed grade is matched without case or outer spaces and shown as the first of its level,
// "6a+" as "6A". The off-list grades here keep their spelling and open on the Font side, as "?"
// does.
TEST(RouteFormGrade, OpenedGradeChoosesItsScaleAndAChipOfItsLevelButKeepsAProject)
{
    struct Case {
        const char* grade;
        bool inV;
        int chip;
        const char* opensAs;
    };
    const Case cases[] = {{"V5", true, 6, "V5"},  {"6A", false, 4, "6A"}, {"?", false, 0, "?"},
                          {"P", false, -1, "P"},  {"v5", true, 6, "V5"},  {"6a+", false, 4, "6A"},
                          {"7b", false, 12, "7B"}, {" ? ", false, 0, "?"}, {"PROJECT", false, -1, "PROJECT"}};
    for (const Case& c : cases) {
        const RouteFormGrade form = RouteFormGrade::opened(QString::fromUtf8(c.grade));
        EXPECT_EQ(form.grade(), QString::fromUtf8(c.opensAs));
        EXPECT_EQ(form.inV(), c.inV) << c.grade;
        // -1 stands for no selection, since 0 is a real chip, the one for "?".
        EXPECT_EQ(form.selectedChip().value_or(-1), c.chip) << c.grade;
    }
    EXPECT_TRUE(RouteFormGrade::isOffList("P"));
    EXPECT_FALSE(RouteFormGrade::isOffList("?"));
    EXPECT_FALSE(RouteFormGrade::isOffList("V0"));
}

TEST(RouteFormGrade, PickingAChipReplacesAnOffListGrade)
{
    RouteFormGrade form = RouteFormGrade::opened("P");
    form.chooseGrade("7A");
    EXPECT_EQ(form.grade(), "7A");
    EXPECT_EQ(form.selectedChip(), 10);
    // The grade is a listed one by now, so the scale change converts it; "P" would have stayed.
    form.chooseScale(true);
    EXPECT_EQ(form.grade(), "V6");
}

TEST(RouteFormGrade, UnknownNoteShowsAfterChoosingUnknownUntilClosed)
{
    RouteFormGrade form;
    EXPECT_EQ(form.grade(), "6A");
    EXPECT_FALSE(form.inV());
    EXPECT_FALSE(form.showsUnknownNote());
    form.chooseGrade("?");
    EXPECT_TRUE(form.showsUnknownNote());
    form.chooseGrade("6B");
    EXPECT_FALSE(form.showsUnknownNote());
    form.chooseGrade("?");
    // Closing hides the note without another grade being chosen; above, it went away by choosing
    // "6B".
    form.closeUnknownNote();
    EXPECT_FALSE(form.showsUnknownNote());
}

// The clock is passed in, so the range can be checked at fixed moments. A chosen date outside it
// is clamped to the nearer end, no choice starts at the last day, and both ends belong to the
// range.
TEST(RouteDateRange, RunsFrom1980ToTodayOfTheClock)
{
    struct Case {
        QDateTime now;
        std::optional<QDateTime> chosen;
        QDate initial;
    };
    const QDateTime noon(QDate(2026, 12, 18), QTime(12, 0));
    const Case cases[] = {
        {noon, std::nullopt, QDate(2026, 12, 18)},
        {noon, QDateTime(QDate(2024, 3, 1), QTime(9, 0)), QDate(2024, 3, 1)},
        {noon, QDateTime(QDate(1980, 1, 1), QTime(0, 0)), QDate(1980, 1, 1)},
        {noon, QDateTime(QDate(1979, 12, 31), QTime(23, 0)), QDate(1980, 1, 1)},
        {noon, QDateTime(QDate(2026, 12, 19), QTime(0, 0)), QDate(2026, 12, 18)},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), std::nullopt, QDate(2026, 12, 31)},
    };
    for (const Case& c : cases) {
        const RouteDateRange range = RouteDateRange::endingAt(c.now);
        EXPECT_EQ(range.first, QDate(1980, 1, 1));
        // Only the calendar day of the clock counts: one second before midnight still ends the
        // range on that day.
        EXPECT_EQ(range.last, c.now.date());
        EXPECT_EQ(range.initial(c.chosen), c.initial);
        EXPECT_TRUE(range.contains(range.first));
        EXPECT_TRUE(range.contains(range.last));
        EXPECT_FALSE(range.contains(range.first.addDays(-1)));
        EXPECT_FALSE(range.contains(range.last.addDays(1)));
    }
}

}  // namespace
}  // namespace vrex
