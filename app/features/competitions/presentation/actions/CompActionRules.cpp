/*
 * Holds the decisions behind the organiser's actions as a constant table and plain functions:
 * nothing is awaited, written or shown here, and the time is passed in. A button's id becomes a
 * plan, which runCompAction follows to its question and its write. The other functions supply what
 * those steps need: the fields of a reopen, the boulder check of a migration, and the texts and
 * locations.
 */
#include "features/competitions/presentation/actions/CompActionRules.h"

#include "app/l10n/AppLocalizations.h"

#include <QStringList>
#include <QUrl>

namespace vrex {

const std::vector<CompActionPlan>& compActionTable()
{
    // Built on the first call and kept for the whole run, so the reference handed out stays valid.
    // The rows are filled by position: a field added in the middle of CompActionPlan shifts the
    // values after it.
    static const std::vector<CompActionPlan> table{
        {CompAction::continueDraft, "continue_draft", CompAsk::nothing, CompWrite::nothing, false, CompAfter::openWizard},
        {CompAction::start, "start", CompAsk::timed, CompWrite::start, true, CompAfter::stay},
        {CompAction::pause, "pause", CompAsk::nothing, CompWrite::pause, true, CompAfter::stay},
        {CompAction::resume, "resume", CompAsk::nothing, CompWrite::resume, true, CompAfter::stay},
        {CompAction::stop, "stop", CompAsk::timed, CompWrite::finish, true, CompAfter::stay},
        {CompAction::reopen, "reopen", CompAsk::plain, CompWrite::reopen, true, CompAfter::stay},
        {CompAction::reset, "reset", CompAsk::timed, CompWrite::reset, true, CompAfter::resetNote},
        {CompAction::migrate, "migrate", CompAsk::migration, CompWrite::migrate, false, CompAfter::leave},
        {CompAction::duplicate, "duplicate", CompAsk::name, CompWrite::duplicate, false, CompAfter::openCopy},
        {CompAction::remove, "delete", CompAsk::timed, CompWrite::remove, false, CompAfter::leave},
    };
    return table;
}

std::optional<CompActionPlan> compActionPlan(const QString& id)
{
    // The match is exact and case-sensitive: "delete" finds the remove row, "Delete" finds none.
    for (const CompActionPlan& plan : compActionTable()) {
        if (id == QLatin1String(plan.id)) return plan;
    }
    return std::nullopt;
}

bool compReopensInOvertime(const CompetitionEntity& competition, const QDateTime& now)
{
    if (!competition.durationMinutes || competition.overtime) return false;
    const std::optional<QDateTime> end = competition.plannedEndAt();
    // The comparison is strict: with a planned end of 12:00:00, reopening at 12:00:00 is not
    // overtime, one second later it is.
    return end && now > *end;
}

firestore::ValueMap compReopenFields(const CompetitionEntity& competition, const QDateTime& now)
{
    firestore::ValueMap fields{{QStringLiteral("status"), competitionStatusName(CompetitionStatus::running)},
                               {QStringLiteral("finishedAt"), firestore::Value()}};
    // The key is left out rather than written as false, also when the competition is in overtime
    // already.
    if (compReopensInOvertime(competition, now)) fields.insert(QStringLiteral("overtime"), true);
    return fields;
}

std::vector<CompetitionBoulder> compBouldersBlockingMigration(const std::vector<CompetitionBoulder>& boulders, bool hasMap)
{
    std::vector<CompetitionBoulder> out;
    for (const CompetitionBoulder& boulder : boulders) {
        // A grade of blanks only counts as none. A missing mapX matters only with a map.
        const bool noGrade = !boulder.grade || boulder.grade->trimmed().isEmpty();
        const bool noPin = hasMap && !boulder.mapX;
        if (boulder.incomplete || noGrade || noPin) out.push_back(boulder);
    }
    return out;
}

QString compMissingDataText(const l10n::AppLocalizations& l, const std::vector<CompetitionBoulder>& blocking)
{
    QStringList lines;
    for (const CompetitionBoulder& boulder : blocking) lines << QStringLiteral("• ") + boulder.name;
    return l.compMissingDataMsg() + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

QString compCopySuggestion(const QString& sourceName, const QString& defaultCopyName)
{
    const QString trimmed = sourceName.trimmed();
    // "  Cup " gives "Cup v2", and copying that gives "Cup v2 v2": the suffix is appended, not
    // counted up.
    return trimmed.isEmpty() ? defaultCopyName : trimmed + QStringLiteral(" v2");
}

QString compCopyProgressText(const QString& label, int done, int total)
{
    if (total == 0) return label;
    return label + QStringLiteral(" %1/%2").arg(done).arg(total);
}

QString compWizardLocation(const QString& competitionId)
{
    return QStringLiteral("/comp-panel/create?id=") + QString::fromUtf8(QUrl::toPercentEncoding(competitionId));
}

QString compOrganizerLocation(const QString& competitionId)
{
    // Encoding keeps the id one path segment: a "/" in it becomes "%2F".
    return QStringLiteral("/comp-panel/") + QString::fromUtf8(QUrl::toPercentEncoding(competitionId));
}

}  // namespace vrex
