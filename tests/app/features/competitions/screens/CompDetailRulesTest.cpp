// The organiser page's rules apart from its widgets, as tables: who may open it, when it upgrades
// an older competition, the status the info tab names, the rights over the co-organisers, the lists
// once someone left and the creator's name to show.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "features/competitions/presentation/screens/CompDetailRules.h"
#include "features/competitions/presentation/screens/CompInfoTab.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Starts the access, upgrade, status and rights checks from one running second-version competition
// with a creator and two co-organisers, then loops over rows of inputs and the answer expected for
// them. The rules are called as plain functions, with no page, session or backend behind them.
// Where a row changes the competition, it changes a copy made for that row, so nothing carries
// over to the next. The list and name rules take bare values and need no competition at all.
CompetitionEntity ruledCompetition()
{
    CompetitionEntity c;
    c.id = QStringLiteral("c1");
    c.creatorId = QStringLiteral("creator");
    // The ids and names pair by position: helper is Helga, second is Sam.
    c.coAuthorIds = {QStringLiteral("helper"), QStringLiteral("second")};
    c.coAuthorNames = {QStringLiteral("Helga"), QStringLiteral("Sam")};
    c.status = CompetitionStatus::running;
    c.scoringVersion = 2;
    return c;
}

TEST(CompDetailRulesTest, whoOpensThePage)
{
    struct Case {
        const char* who;
        std::optional<QString> uid;
        std::optional<UserRole> role;
        CompDetailAccess access;
    };
    // The role counts only for those who are neither creator nor co-organiser: the creator gets in
    // with no role known, while another user without a loaded role reads as unknown, not denied,
    // so an organizer is not turned away too early. A missing or empty uid is denied even next to
    // a strong role such as admin.
    const std::vector<Case> cases{
        {"the creator, role unknown", QStringLiteral("creator"), std::nullopt, CompDetailAccess::allowed},
        {"the creator as a climber", QStringLiteral("creator"), UserRole::climber, CompDetailAccess::allowed},
        {"a co-organiser as a climber", QStringLiteral("second"), UserRole::climber, CompDetailAccess::allowed},
        {"an organizer", QStringLiteral("other"), UserRole::organizer, CompDetailAccess::allowed},
        {"an administrator", QStringLiteral("other"), UserRole::admin, CompDetailAccess::allowed},
        {"a climber", QStringLiteral("other"), UserRole::climber, CompDetailAccess::denied},
        {"anybody while the role loads", QStringLiteral("other"), std::nullopt, CompDetailAccess::unknown},
        {"nobody signed in", std::nullopt, UserRole::admin, CompDetailAccess::denied},
        {"an empty uid", QString(), UserRole::organizer, CompDetailAccess::denied},
    };
    const CompetitionEntity c = ruledCompetition();
    for (const Case& row : cases) {
        EXPECT_EQ(compDetailAccess(c, row.uid, row.role), row.access) << row.who;
    }
}

TEST(CompDetailRulesTest, onlyScheduledCompetitionsOfTheFirstVersionAreUpgraded)
{
    struct Case {
        int version;
        CompetitionStatus status;
        bool upgrade;
    };
    // Version 0 is treated like version 1, so both upgrade while scheduled. From version 2 on
    // nothing is upgraded, a newer version 3 included, and a first-version competition that has
    // left the scheduled status stays as it is.
    const std::vector<Case> cases{
        {1, CompetitionStatus::scheduled, true},   {0, CompetitionStatus::scheduled, true},
        {1, CompetitionStatus::running, false},    {1, CompetitionStatus::finished, false},
        {1, CompetitionStatus::migrated, false},   {2, CompetitionStatus::scheduled, false},
        {3, CompetitionStatus::scheduled, false},
    };
    for (const Case& row : cases) {
        CompetitionEntity c = ruledCompetition();
        c.scoringVersion = row.version;
        c.status = row.status;
        EXPECT_EQ(compNeedsScorecardUpgrade(c), row.upgrade) << row.version << " " << int(row.status);
    }
}

TEST(CompDetailRulesTest, theStatusTheInfoTabNames)
{
    const auto l = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    struct Case {
        CompetitionStatus status;
        bool paused;
        bool draft;
        const char* label;
    };
    // Neither a draft nor a pause has a word of its own here: a scheduled draft still reads
    // Scheduled and a paused run still reads Running.
    const std::vector<Case> cases{
        {CompetitionStatus::scheduled, false, false, "Scheduled"}, {CompetitionStatus::scheduled, false, true, "Scheduled"},
        {CompetitionStatus::running, false, false, "Running"},     {CompetitionStatus::running, true, false, "Running"},
        {CompetitionStatus::finished, false, false, "Finished"},   {CompetitionStatus::migrated, false, false, "Migrated"},
    };
    for (const Case& row : cases) {
        CompetitionEntity c = ruledCompetition();
        c.status = row.status;
        c.draft = row.draft;
        // No label contains a time, so the real clock does no harm in this row.
        if (row.paused) c.pausedAt = QDateTime::currentDateTimeUtc();
        EXPECT_EQ(compInfoStatusLabel(*l, c), row.label);
    }
}

TEST(CompDetailRulesTest, theRightsOverTheCoOrganisers)
{
    struct Case {
        const char* who;
        std::optional<QString> uid;
        bool admin;
        bool manage;
        bool add;
        bool leave;
    };
    // Leaving is for co-organisers who do not administer: helper may leave, but the same helper as
    // administrator gets manage and add instead. Adding is the wider right, as a plain
    // co-organiser has it without being able to manage.
    const std::vector<Case> cases{
        {"the creator", QStringLiteral("creator"), false, true, true, false},
        {"an administrator", QStringLiteral("other"), true, true, true, false},
        {"a co-organiser", QStringLiteral("helper"), false, false, true, true},
        {"a co-organiser who administers", QStringLiteral("helper"), true, true, true, false},
        {"somebody else", QStringLiteral("other"), false, false, false, false},
        {"nobody", std::nullopt, false, false, false, false},
        {"an empty uid", QString(), false, false, false, false},
    };
    const CompetitionEntity c = ruledCompetition();
    for (const Case& row : cases) {
        const CompCoAuthorRights rights = compCoAuthorRights(c, row.uid, row.admin);
        EXPECT_EQ(rights.manage, row.manage) << row.who;
        EXPECT_EQ(rights.add, row.add) << row.who;
        EXPECT_EQ(rights.leave, row.leave) << row.who;
    }
    // A competition without a stored creator has no creator to match an empty uid.
    CompetitionEntity noCreator = ruledCompetition();
    noCreator.creatorId.clear();
    // Creator and uid are both empty strings now, so a bare comparison of the two would make this
    // caller the creator.
    EXPECT_FALSE(compCoAuthorRights(noCreator, QString(), false).manage);
}

TEST(CompDetailRulesTest, theListsOnceSomeoneLeft)
{
    struct Case {
        QStringList ids;
        QStringList names;
        const char* uid;
        CompPeopleLists expected;
    };
    // The name at the removed id's index goes too, if the list reaches that far: b is at index 1,
    // so {A, B} becomes {A}, while {A} alone stays whole. An id that is not in the list, like x,
    // changes neither list.
    const std::vector<Case> cases{
        {{"a", "b", "c"}, {"A", "B", "C"}, "b", {{"a", "c"}, {"A", "C"}}},
        {{"a", "b", "c"}, {"A"}, "b", {{"a", "c"}, {"A"}}},
        {{"a", "b", "c"}, {"A", "B"}, "b", {{"a", "c"}, {"A"}}},
        {{"a", "b"}, {"A", "B"}, "x", {{"a", "b"}, {"A", "B"}}},
        {{"b"}, {}, "b", {{}, {}}},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(compListsWithout(row.ids, row.names, QString::fromLatin1(row.uid)), row.expected)
            << row.ids.join(',').toStdString() << " without " << row.uid;
    }
}

TEST(CompDetailRulesTest, theCreatorsNameToShow)
{
    // The first name wins once trimmed. One that is missing or only spaces gives way to the
    // second, and when both are empty the result is an empty text.
    EXPECT_EQ(compCreatorShownName(QStringLiteral("  Olga N. "), QStringLiteral("Olga")), "Olga N.");
    EXPECT_EQ(compCreatorShownName(QStringLiteral("   "), QStringLiteral("Olga")), "Olga");
    EXPECT_EQ(compCreatorShownName(std::nullopt, QStringLiteral("Olga")), "Olga");
    EXPECT_EQ(compCreatorShownName(QString(), QString()), "");
}

}  // namespace
}  // namespace vrex::testing
