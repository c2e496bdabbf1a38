#pragma once

// What each organiser action on a competition asks first, writes and does afterwards, as data,
// with the arithmetic and texts around it: reopening in overtime, the boulders that keep a
// migration back, the copy's suggested name and the progress line of a copy. No widgets here.
#include "core/competitions/CompetitionEntity.h"
#include "features/competitions/domain/CompetitionBoulder.h"
#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

enum class CompAction { continueDraft, start, pause, resume, stop, reopen, reset, migrate, duplicate, remove };

// What is asked before anything is written.
enum class CompAsk {
    nothing,
    // The 3 s timed question (start, stop, reset, delete).
    timed,
    // The plain yes/no question without a countdown (reopen).
    plain,
    // The boulder check, the wall picker and the plain question (migrate).
    migration,
    // The copy's name (duplicate).
    name,
};

// Which repository operation writes the action.
enum class CompWrite { nothing, start, pause, resume, finish, reopen, reset, migrate, duplicate, remove };

// Where the organiser is taken, or what is told, once the write went through.
enum class CompAfter { stay, openWizard, resetNote, leave, openCopy };

struct CompActionPlan {
    CompAction action;
    // The id the settings' buttons hand over.
    const char* id;
    CompAsk ask;
    CompWrite write;
    // A failed write is told with the error's own sentence (start to reset).
    bool guarded;
    CompAfter after;
};

// Every action once, in the order of the settings' buttons.
const std::vector<CompActionPlan>& compActionTable();
// The plan of the id; none for any other text.
std::optional<CompActionPlan> compActionPlan(const QString& id);

inline constexpr int kCompTimedConfirmSeconds = 3;

// Whether reopening at `now` (the server-corrected clock) puts the competition into overtime: it
// has a duration, is not in overtime already, and its planned end has passed.
bool compReopensInOvertime(const CompetitionEntity& competition, const QDateTime& now);
// The fields a reopen writes: running again without an end, and overtime when it begins now.
firestore::ValueMap compReopenFields(const CompetitionEntity& competition, const QDateTime& now);

// The boulders that keep a migration back, in their order: marked incomplete or without a grade,
// and without a pin while the competition has a map to pin on.
std::vector<CompetitionBoulder> compBouldersBlockingMigration(const std::vector<CompetitionBoulder>& boulders,
                                                              bool hasMap);
// The missing-data text: the lead line and one "• name" line per boulder.
QString compMissingDataText(const l10n::AppLocalizations& l, const std::vector<CompetitionBoulder>& blocking);

// The name offered for a copy: the trimmed name with " v2", or the default copy name alone.
QString compCopySuggestion(const QString& sourceName, const QString& defaultCopyName);
// The progress line of a copy: the label, then " done/total" once the total is known.
QString compCopyProgressText(const QString& label, int done, int total);

// The wizard of a draft and the organiser page of a competition.
QString compWizardLocation(const QString& competitionId);
QString compOrganizerLocation(const QString& competitionId);

}  // namespace vrex
