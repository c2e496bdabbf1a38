// The texts of a meetup's day, time and category, the category looks and the owner's initial,
// without a screen; the day labels also across the nights when the clocks change.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/invites/widgets/MeetupCard.h"
#include "core/invites/widgets/MeetupLabels.h"
#include "core/invites/widgets/MeetupStyle.h"
#include "core/theme/AppColors.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <ctime>

namespace vrex {
namespace {

// Qt::LocalTime follows the process's zone, so the dates mean Bratislava time only once SetUp has
// set TZ. The case tables are therefore built inside the test bodies, not as statics. Without an
// hour the result is midnight, which is how the cases write a meetup's day.
QDateTime localAt(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

// Runs the tests in a zone with summer time, whatever the machine's zone is.
class MeetupLabelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = qgetenv("TZ");
        // qgetenv gives the same empty array for an unset TZ and for an empty one, so a separate
        // flag remembers which it was. Both reads have to come before the next line overwrites the
        // variable.
        hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Europe/Bratislava");
        // The C library keeps the zone it read earlier, so it has to be told to read TZ again,
        // here and after the variable is put back.
        tzset();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    }
    void TearDown() override
    {
        // Putting back an empty value would leave TZ set but empty, which is not the same as
        // unset: an unset TZ means the machine's own zone. Later tests in this process would
        // otherwise run in another zone.
        if (hadZone) qputenv("TZ", saved);
        else qunsetenv("TZ");
        tzset();
    }

    QByteArray saved;
    bool hadZone = false;
    std::shared_ptr<const l10n::AppLocalizations> english;
};

TEST_F(MeetupLabelsTest, daysAreTodayTomorrowOrAShortDateWithTheYearOnlyWhenItDiffers)
{
    const l10n::Locale en(u"en");
    struct Case {
        const char* what;
        QDateTime now;
        QDateTime day;
        QString label;
    };
    // The clock-change rows catch a label worked out from elapsed hours. 29 March 2026 has 23
    // hours, so midnight to midnight is less than a full 24. From 00:30 on 25 October to midnight
    // on the 27th is 48.5 hours, yet that is two calendar days. In the last row 22:30 UTC is
    // already 00:30 on 30 March in the summer zone, so the 31st is tomorrow.
    const std::vector<Case> cases{
        {"the same day, late", localAt(2026, 1, 5, 23, 50), localAt(2026, 1, 5), "Today"},
        {"the next day, just before midnight", localAt(2026, 1, 5, 23, 59), localAt(2026, 1, 6), "Tomorrow"},
        {"the next day, in the morning", localAt(2026, 1, 5, 0, 1), localAt(2026, 1, 6), "Tomorrow"},
        {"in two days", localAt(2026, 1, 5, 12), localAt(2026, 1, 7), "Wed 7. 1."},
        {"yesterday", localAt(2026, 1, 5, 12), localAt(2026, 1, 4), "Sun 4. 1."},
        {"next year", localAt(2026, 12, 30, 12), localAt(2027, 1, 5), "Tue 5. 1. 2027"},
        {"the night the clocks go forward, the day after", localAt(2026, 3, 29, 10), localAt(2026, 3, 30), "Tomorrow"},
        {"the day before the clocks go forward", localAt(2026, 3, 28, 23, 30), localAt(2026, 3, 29), "Tomorrow"},
        {"the night the clocks go back", localAt(2026, 10, 25, 0, 30), localAt(2026, 10, 26), "Tomorrow"},
        {"two days across the clocks going back", localAt(2026, 10, 25, 0, 30), localAt(2026, 10, 27), "Tue 27. 10."},
        {"today in UTC terms, tomorrow here", QDateTime(QDate(2026, 3, 29), QTime(22, 30), Qt::UTC), localAt(2026, 3, 31),
         "Tomorrow"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(meetupDayLabel(*english, en, c.day, c.now), c.label) << c.what;
    }
}

TEST_F(MeetupLabelsTest, theLongDayAndTheTimesReadAsWritten)
{
    const l10n::Locale en(u"en");
    EXPECT_EQ(meetupLongDay(en, localAt(2026, 3, 30)), "Monday 30. March 2026");
    // Slovak puts the month in the genitive after a day number, "marca" and not "marec", and
    // writes day names in lower case.
    EXPECT_EQ(meetupLongDay(l10n::Locale(u"sk"), localAt(2026, 3, 30)), "pondelok 30. marca 2026");
    EXPECT_EQ(meetupDateText(l10n::Locale(u"xx"), localAt(2026, 3, 30), QStringLiteral("ddd d. M.")), "Mon 30. 3.")
        << "a language Qt cannot format falls back to the pattern without a locale";

    struct Case {
        std::optional<int> minutes;
        QString label;
    };
    // The time counts minutes from midnight: 18 * 60 + 5 = 1085 reads "18:05", and 1439 is the
    // last minute of the day. Zero is a real time, midnight, and must not be taken for a missing
    // one, which reads "All day".
    for (const Case& c : std::vector<Case>{{std::nullopt, "All day"}, {0, "00:00"}, {18 * 60 + 5, "18:05"}, {23 * 60 + 59, "23:59"}}) {
        Invite invite;
        invite.time = c.minutes;
        EXPECT_EQ(meetupTimeLabel(*english, invite), c.label);
    }
}

TEST_F(MeetupLabelsTest, everyCategoryHasItsLabelColoursAndIcon)
{
    struct Case {
        InviteCategory category;
        QString label;
        quint32 accent;
        quint32 from;
        quint32 to;
        Glyph icon;
    };
    // Colours are written with the alpha byte first, FF in every row. Two categories share the
    // landscape icon, so an icon alone does not tell which category is meant.
    const std::vector<Case> cases{
        {InviteCategory::climbing, "Climbing", 0xFF7C3AED, 0xFF8B5CF6, 0xFF5B21B6, Glyph::landscape},
        {InviteCategory::bouldering, "Bouldering", 0xFFF2542D, 0xFFFF8A3D, 0xFFE8452C, Glyph::panTool},
        {InviteCategory::gym, "Climbing gym", 0xFF1769CC, 0xFF4490E0, 0xFF0C3E94, Glyph::fitnessCenter},
        {InviteCategory::rock, "Outdoor rock", 0xFFB7701F, 0xFFD99A3E, 0xFF8A4B14, Glyph::terrain},
        {InviteCategory::hiking, "Hiking", 0xFF059669, 0xFF34D399, 0xFF047857, Glyph::directionsWalk},
        {InviteCategory::boulderingRock, "Outdoor bouldering", 0xFFD97706, 0xFFF59E0B, 0xFFB45309, Glyph::landscape},
        {InviteCategory::ferrata, "Via ferrata", 0xFFDC2626, 0xFFEF4444, 0xFF991B1B, Glyph::link},
    };
    // A category added to kInviteCategories fails here until it gets a row of its own. The check
    // compares counts, so each row has to name a different category.
    ASSERT_EQ(cases.size(), kInviteCategories.size());
    for (const Case& c : cases) {
        const MeetupStyle style = meetupStyle(c.category);
        const std::string name = inviteCategoryName(c.category).toStdString();
        EXPECT_EQ(meetupCategoryLabel(*english, c.category), c.label) << name;
        EXPECT_EQ(style.accent, argb(c.accent)) << name;
        EXPECT_EQ(style.gradientStart, argb(c.from)) << name;
        EXPECT_EQ(style.gradientEnd, argb(c.to)) << name;
        EXPECT_EQ(style.icon, c.icon) << name;
    }
    // The gym row above expects the same accent as a number, so a change of the brand blue has to
    // be made in that row too.
    EXPECT_EQ(meetupStyle(InviteCategory::gym).accent, brand::blue) << "the gym accent is the brand blue";
}

TEST_F(MeetupLabelsTest, theOwnersInitialIsTheFirstLetterOfTheTrimmedNameOrAQuestionMark)
{
    struct Case {
        QString name;
        QString initial;
    };
    // The emoji takes two UTF-16 units in a QString, so cutting off the first QChar would give
    // half a character. Names of nothing but spaces, tabs or line ends count as empty and give the
    // question mark.
    for (const Case& c : std::vector<Case>{{"jana", "J"}, {"  ondrej ", "O"}, {"", "?"}, {"   ", "?"}, {"\t\n", "?"},
                                           {QString::fromUtf8("čestmír"), QString::fromUtf8("Č")},
                                           {QString::fromUtf8("😀 smile"), QString::fromUtf8("😀")}}) {
        EXPECT_EQ(MeetupOwnerChip::initialOf(c.name), c.initial) << c.name.toStdString();
    }
}

}  // namespace
}  // namespace vrex
