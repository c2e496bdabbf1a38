/*
 * Derives from a competition what the settings tab shows about it, and builds the Firestore field
 * maps its edits write. The functions keep no state and send nothing: callers pass in the entity
 * and hand a returned map to their own write path. Status and buttons are worked out separately
 * from the same fields, so a change to the lifecycle has to be made in both. Empty strings in
 * optional ids and URLs count as absent throughout.
 */
#include "features/competitions/presentation/settings/CompSettingsRules.h"

#include "app/l10n/AppLocalizations.h"

namespace vrex {

// The draft flag is tested before the stored status, so a draft stored as running still reads as
// draft. The pause is looked at only while running; a finished competition that still carries one
// stays finished.
CompRunStatus compRunStatus(const CompetitionEntity& competition)
{
    if (competition.draft) return CompRunStatus::draft;
    switch (competition.status) {
    case CompetitionStatus::scheduled: return CompRunStatus::scheduled;
    case CompetitionStatus::running: return competition.isPaused() ? CompRunStatus::paused : CompRunStatus::running;
    case CompetitionStatus::finished: return CompRunStatus::finished;
    case CompetitionStatus::migrated: return CompRunStatus::migrated;
    }
    // Reached only by a value outside the enumerators. With no default in the switch, a compiler
    // can warn when a new status is left out.
    return CompRunStatus::scheduled;
}

QString compRunStatusText(const l10n::AppLocalizations& l, CompRunStatus status)
{
    switch (status) {
    case CompRunStatus::draft: return l.compDraftBadge();
    case CompRunStatus::scheduled: return l.compScheduled();
    case CompRunStatus::running: return l.compRunning();
    case CompRunStatus::paused: return l.compPausedStatus();
    case CompRunStatus::finished: return l.compFinished();
    case CompRunStatus::migrated: return l.compMigrated();
    }
    return {};
}

// The id comes from the action table, so a button and the action it runs share one source. An
// action missing from the table gets an empty id.
CompRunButton compRunButtonFor(CompAction action)
{
    QString id;
    for (const CompActionPlan& plan : compActionTable())
        if (plan.action == action) id = QString::fromLatin1(plan.id);
    switch (action) {
    case CompAction::continueDraft: return {action, id, true, std::nullopt};
    case CompAction::start: return {action, id, true, compSettingsColours::green};
    case CompAction::resume: return {action, id, true, compSettingsColours::green};
    case CompAction::stop: return {action, id, true, compSettingsColours::amber};
    case CompAction::migrate: return {action, id, true, std::nullopt};
    // Pause, reopen, reset, duplicate and remove end up here: outlined, with no colour of their
    // own.
    default: return {action, id, false, std::nullopt};
    }
}

// The order of the checks is the order of the result. Running, paused and seen by an organiser
// gives resume, stop, reset, duplicate; finished and seen by anyone else gives reopen, reset,
// migrate; migrated leaves at most duplicate.
std::vector<CompRunButton> compRunButtons(const CompetitionEntity& competition, bool organizerRole)
{
    const auto button = [](CompAction action) { return compRunButtonFor(action); };
    const bool running = competition.status == CompetitionStatus::running;
    const bool finished = competition.status == CompetitionStatus::finished;
    std::vector<CompRunButton> buttons;
    if (competition.draft) buttons.push_back(button(CompAction::continueDraft));
    // A draft can also be stored as scheduled; without the draft test it would offer start beside
    // continue.
    if (!competition.draft && competition.status == CompetitionStatus::scheduled)
        buttons.push_back(button(CompAction::start));
    if (running && !competition.isPaused()) buttons.push_back(button(CompAction::pause));
    if (running && competition.isPaused()) buttons.push_back(button(CompAction::resume));
    if (running) buttons.push_back(button(CompAction::stop));
    if (finished) buttons.push_back(button(CompAction::reopen));
    if (running || finished) buttons.push_back(button(CompAction::reset));
    if (finished) buttons.push_back(button(CompAction::migrate));
    if (organizerRole) buttons.push_back(button(CompAction::duplicate));
    return buttons;
}

QString compRunButtonLabel(const l10n::AppLocalizations& l, CompAction action)
{
    switch (action) {
    case CompAction::continueDraft: return l.compDraftContinue();
    case CompAction::start: return l.compStart();
    case CompAction::pause: return l.compPause();
    case CompAction::resume: return l.compResume();
    case CompAction::stop: return l.compStop();
    case CompAction::reopen: return l.compReopen();
    case CompAction::reset: return l.compResetAction();
    case CompAction::migrate: return l.compMigrateToWall();
    case CompAction::duplicate: return l.compDuplicate();
    case CompAction::remove: return l.compDeleteTitle();
    }
    return {};
}

bool compMayDelete(const CompetitionEntity& competition, const std::optional<QString>& uid, bool admin)
{
    if (admin) return true;
    // The empty check keeps a blank uid from matching a competition whose creatorId is blank too.
    return uid && !uid->isEmpty() && *uid == competition.creatorId;
}

firestore::ValueMap compFreezeFields(int minutes)
{
    const QString field = QStringLiteral("leaderboardFreezeMinutes");
    // Zero and negative minutes remove the field instead of storing a number, so "off" has a
    // single stored form.
    if (minutes <= 0) return {{field, firestore::FieldValue::deleteField()}};
    return {{field, firestore::Value(std::int64_t{minutes})}};
}

QString compFreezeChipText(const l10n::AppLocalizations& l, int minutes)
{
    return minutes <= 0 ? l.compFreezeOff() : l.compFreezeMinutes(minutes);
}

std::optional<QString> compSettingsWallId(const CompetitionEntity& competition)
{
    // A linked wall id that is present but empty falls through to the routes' wall instead of
    // hiding it.
    if (competition.linkedWallId && !competition.linkedWallId->isEmpty()) return competition.linkedWallId;
    if (competition.routesWallId && !competition.routesWallId->isEmpty()) return competition.routesWallId;
    return std::nullopt;
}

bool compOffersWallCover(const CompetitionEntity& competition, const std::optional<QString>& wallCoverUrl)
{
    // Once the cover is marked as the wall's, the offer stays away even if the wall's URL has
    // changed since.
    return wallCoverUrl && !wallCoverUrl->isEmpty() && !competition.coverFromWall;
}

bool compOffersWallMap(const CompetitionEntity& competition, const std::optional<QString>& wallMapUrl)
{
    return wallMapUrl && !wallMapUrl->isEmpty() && !competition.mapFromWall;
}

firestore::ValueMap compWallCoverFields(const QString& wallCoverUrl)
{
    // URL and flag go in one map, so the stored picture and its origin change together. The flag
    // is what withdraws the offer on the next value.
    return {{QStringLiteral("photoUrl"), firestore::Value(wallCoverUrl)}, {QStringLiteral("coverFromWall"), firestore::Value(true)}};
}

firestore::ValueMap compWallMapFields(const QString& wallMapUrl)
{
    return {{QStringLiteral("mapImageUrl"), firestore::Value(wallMapUrl)}, {QStringLiteral("mapFromWall"), firestore::Value(true)}};
}

firestore::ValueMap compUploadedImageFields(CompetitionImageKind kind, const QString& url)
{
    // Writing false clears an earlier wall mark, which lets the wall's picture be offered again
    // after an upload.
    if (kind == CompetitionImageKind::cover)
        return {{QStringLiteral("photoUrl"), firestore::Value(url)}, {QStringLiteral("coverFromWall"), firestore::Value(false)}};
    return {{QStringLiteral("mapImageUrl"), firestore::Value(url)}, {QStringLiteral("mapFromWall"), firestore::Value(false)}};
}

std::optional<QString> compAcceptedPassword(const QString& typed)
{
    const QString trimmed = typed.trimmed();
    // The length is taken after trimming: "  ab " leaves 2 characters and is refused, while " abc
    // " is accepted as "abc".
    if (trimmed.size() < kCompMinPasswordLength) return std::nullopt;
    return trimmed;
}

// The map can come back empty: on a published competition, a name typed as spaces with the
// location untouched leaves nothing to write.
firestore::ValueMap compTextFields(CompTypedTexts typed, const QString& name, const QString& location, bool draft)
{
    firestore::ValueMap fields;
    if (typed.name) {
        const QString trimmed = name.trimmed();
        // A published competition never loses its name to a cleared field.
        if (!trimmed.isEmpty() || draft) fields.insert(QStringLiteral("name"), firestore::Value(trimmed));
    }
    if (typed.location) fields.insert(QStringLiteral("location"), firestore::Value(location.trimmed()));
    return fields;
}

}  // namespace vrex
