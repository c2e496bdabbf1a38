/*
 * Feeds small tables of inputs straight into the rule functions behind the competition actions and
 * compares what they return, with no window and no database. The rules covered are the plan an
 * action id maps to, the overtime decision and the fields of a reopen, the boulders that hold a
 * migration back, and the texts and locations around a copy. The reopen test passes the current
 * time in as an argument, as an offset from one fixed start, so its results do not depend on when
 * it runs.
 */
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "features/competitions/presentation/actions/CompActionRules.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// The trailing Z makes this a UTC time, so the offsets added to it mean the same in any time zone.
const QDateTime kStart = QDateTime::fromString(QStringLiteral("2026-05-01T10:00:00Z"), Qt::ISODate);

TEST(CompActionRulesTest, everyIdHasOnePlanAndAnyOtherTextNone)
{
    struct Case {
        const char* id;
        CompAsk ask;
        CompWrite write;
        bool guarded;
        CompAfter after;
    };
    const std::vector<Case> cases{
        {"continue_draft", CompAsk::nothing, CompWrite::nothing, false, CompAfter::openWizard},
        {"start", CompAsk::timed, CompWrite::start, true, CompAfter::stay},
        {"pause", CompAsk::nothing, CompWrite::pause, true, CompAfter::stay},
        {"resume", CompAsk::nothing, CompWrite::resume, true, CompAfter::stay},
        {"stop", CompAsk::timed, CompWrite::finish, true, CompAfter::stay},
        {"reopen", CompAsk::plain, CompWrite::reopen, true, CompAfter::stay},
        {"reset", CompAsk::timed, CompWrite::reset, true, CompAfter::resetNote},
        {"migrate", CompAsk::migration, CompWrite::migrate, false, CompAfter::leave},
        {"duplicate", CompAsk::name, CompWrite::duplicate, false, CompAfter::openCopy},
        {"delete", CompAsk::timed, CompWrite::remove, false, CompAfter::leave},
    };
    // The loop below looks up only the ids listed here; comparing the sizes makes an id added to
    // the app's table without a row here fail too.
    ASSERT_EQ(compActionTable().size(), cases.size());
    for (const Case& c : cases) {
        const auto plan = compActionPlan(QString::fromLatin1(c.id));
        ASSERT_TRUE(plan) << c.id;
        EXPECT_EQ(plan->ask, c.ask) << c.id;
        EXPECT_EQ(plan->write, c.write) << c.id;
        EXPECT_EQ(plan->guarded, c.guarded) << c.id;
        EXPECT_EQ(plan->after, c.after) << c.id;
    }
    // Ids match exactly: no trimming, no ignoring of case. "finish" and "remove" name the writes
    // behind "stop" and "delete" and are not ids themselves.
    for (const char* other : {"", "Start", "start ", "remove", "finish", "continueDraft"})
        EXPECT_FALSE(compActionPlan(QString::fromLatin1(other))) << other;
}

TEST(CompActionRulesTest, reopenRunsInOvertimeOnlyPastAKnownPlannedEnd)
{
    struct Case {
        const char* name;
        std::optional<std::int64_t> duration;
        bool started;
        bool overtime;
        int minutesAfterStart;
        bool expected;
    };
    // With 60 minutes planned, minute 61 is overtime and minute 60 is not, so the comparison is
    // strict. The 600-minute rows are far past any end, so only the missing duration, the flag
    // already set or the missing start can make them false.
    const std::vector<Case> cases{
        {"past the end", 60, true, false, 61, true},
        {"at the end", 60, true, false, 60, false},
        {"before the end", 60, true, false, 30, false},
        {"no duration", std::nullopt, true, false, 600, false},
        {"already overtime", 60, true, true, 600, false},
        {"never started", 60, false, false, 600, false},
    };
    for (const Case& c : cases) {
        CompetitionEntity competition;
        competition.status = CompetitionStatus::finished;
        competition.durationMinutes = c.duration;
        competition.overtime = c.overtime;
        if (c.started) competition.startedAt = kStart;
        const QDateTime now = kStart.addSecs(c.minutesAfterStart * 60);
        EXPECT_EQ(compReopensInOvertime(competition, now), c.expected) << c.name;
        const firestore::ValueMap fields = compReopenFields(competition, now);
        EXPECT_EQ(fields.value(QStringLiteral("status")), firestore::Value("running")) << c.name;
        // The key has to be present and hold null: a field left out of a patch would keep the old
        // finishing time in the document.
        EXPECT_TRUE(fields.contains(QStringLiteral("finishedAt")) && fields.value(QStringLiteral("finishedAt")).isNull()) << c.name;
        // The overtime key appears only when this reopen turns overtime on; otherwise the patch
        // does not touch the stored flag.
        EXPECT_EQ(fields.contains(QStringLiteral("overtime")), c.expected) << c.name;
    }
}

TEST(CompActionRulesTest, aMigrationWaitsForGradesAndForPinsOnlyWhereThereIsAMap)
{
    auto boulder = [](const char* name, bool incomplete, std::optional<QString> grade, bool pinned) {
        CompetitionBoulder b;
        b.name = QString::fromLatin1(name);
        b.incomplete = incomplete;
        b.grade = std::move(grade);
        // mapX alone makes a boulder count as pinned: "ready" passes below although its mapY is
        // never set.
        if (pinned) b.mapX = 0.3;
        return b;
    };
    // Each boulder after the first has one reason to be held back. A grade of a single space
    // counts as none, and "marked" has both grade and pin, so its flag alone blocks it.
    const std::vector<CompetitionBoulder> boulders{
        boulder("ready", false, QStringLiteral("6A"), true),
        boulder("no pin", false, QStringLiteral("6B"), false),
        boulder("no grade", false, std::nullopt, true),
        boulder("blank grade", false, QStringLiteral(" "), true),
        boulder("marked", true, QStringLiteral("7A"), true),
    };
    auto names = [](const std::vector<CompetitionBoulder>& list) {
        QStringList out;
        for (const auto& b : list) out << b.name;
        return out;
    };
    EXPECT_EQ(names(compBouldersBlockingMigration(boulders, true)),
              QStringList({"no pin", "no grade", "blank grade", "marked"}));
    // Without a map only "no pin" drops out; the others keep their order.
    EXPECT_EQ(names(compBouldersBlockingMigration(boulders, false)), QStringList({"no grade", "blank grade", "marked"}));

    const auto english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    EXPECT_EQ(compMissingDataText(*english, compBouldersBlockingMigration(boulders, false)),
              "Set difficulty and map position for:\n• no grade\n• blank grade\n• marked");
}

TEST(CompActionRulesTest, theCopyIsOfferedTheTrimmedNameWithV2AndTheProgressCountsOnceItsTotalIsKnown)
{
    const QString fallback = QStringLiteral("Competition v2");
    EXPECT_EQ(compCopySuggestion(QStringLiteral("  Spring Cup "), fallback), "Spring Cup v2");
    // The suffix is added without looking for one that is already there.
    EXPECT_EQ(compCopySuggestion(QStringLiteral("Spring Cup v2"), fallback), "Spring Cup v2 v2");
    EXPECT_EQ(compCopySuggestion(QStringLiteral("   "), fallback), fallback);
    EXPECT_EQ(compCopySuggestion(QString(), fallback), fallback);

    const QString label = QStringLiteral("Copying the competition…");
    // A total of 0 means it is not known yet, so the label stands alone; with a total of 7 even 0
    // copied is shown as 0/7.
    EXPECT_EQ(compCopyProgressText(label, 0, 0), label);
    EXPECT_EQ(compCopyProgressText(label, 0, 7), "Copying the competition… 0/7");
    EXPECT_EQ(compCopyProgressText(label, 7, 7), "Copying the competition… 7/7");

    EXPECT_EQ(compWizardLocation(QStringLiteral("c1")), "/comp-panel/create?id=c1");
    // The id is percent-encoded, as a bare slash would split the path and a bare question mark
    // would start a query.
    EXPECT_EQ(compOrganizerLocation(QStringLiteral("a/b?c")), "/comp-panel/a%2Fb%3Fc");
}

}  // namespace
}  // namespace vrex
