#pragma once

// The climber results sheet without widgets: what it shows, worked out from what the providers and
// the kept host writes know, and the writes its controls start (a corrected result stamped on the
// server-corrected clock, the lock, the category).
#include "core/competitions/CompetitionEntity.h"
#include "features/competitions/domain/CompCategory.h"
#include "features/competitions/domain/CompetitionBoulder.h"
#include "features/competitions/domain/Scorecard.h"
#include "features/competitions/presentation/results/ClimberResultRules.h"
#include "platform/providers/AsyncValue.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace vrex {

class EntrantNames;
class HostWriteBackups;

// One boulder's row: the boulder, the climber's result on it (if any), the values the row shows
// and edits, and whether a correction of it is kept and not yet committed.
struct ClimberResultRowView {
    CompetitionBoulder boulder;
    std::optional<BoulderAttempt> result;
    ClimberResultValues values;
    bool pending = false;
};

struct ClimberResultsSheetView {
    enum class State { loading, error, content };

    State state = State::loading;
    std::exception_ptr error;
    // The climber's scorecard as last received (content only).
    Scorecard scorecard;
    ClimberTotals totals;
    bool categoriesInUse = false;
    std::optional<CompCategory> category;
    // The lock as shown: a kept lock not yet committed wins over the stored one.
    bool locked = false;
    bool lockPending = false;
    // One per boulder, in the boulder list's order.
    std::vector<ClimberResultRowView> rows;
};

// What the providers and the kept writes know. A null categories map: none has arrived yet.
struct ClimberResultsSources {
    const providers::AsyncValue<std::vector<Scorecard>>* scorecards = nullptr;
    const providers::AsyncValue<std::vector<CompetitionBoulder>>* boulders = nullptr;
    const CompetitionEntity* competition = nullptr;
    const QHash<QString, CompCategory>* categories = nullptr;
    QStringList pendingBoulders;
    std::optional<bool> pendingLock;
};

// Loading while the scorecards or boulders load and while the climber has no scorecard (it may be
// on its way); an error of either stream; else the content.
ClimberResultsSheetView climberResultsSheetView(const QString& uid, const ClimberResultsSources& sources);

// The totals line: tops " T · " zones " Z · " attempts to top " / " attempts to zone.
QString climberTotalsLine(const ClimberTotals& totals);

// The sheet's writes for one climber of one competition. Corrections and locks go through the
// kept host writes, so one waiting for the network survives the app and shows as pending.
class ClimberResultsSheetModel {
public:
    ClimberResultsSheetModel(std::shared_ptr<HostWriteBackups> writes, std::shared_ptr<EntrantNames> entrants,
                             QString competitionId, QString uid);

    const QString& competitionId() const { return competitionId_; }
    const QString& uid() const { return uid_; }

    // Writes the result the asked values give (attempts within 0..999, the zone attempt kept within
    // 1..attempts, stamped with the server-corrected time; none removes the boulder's result)
    // against the scorecard as last received.
    QCoro::Task<> set(Scorecard scorecard, QString boulderId, ClimberResultValues asked) const;
    QCoro::Task<> setLocked(bool locked) const;
    QCoro::Task<> setCategory(CompCategory category) const;

    // Whether a write that failed is still kept, to be sent again later (so it is no failure to
    // tell): a correction of the boulder, or the lock.
    bool resultKept(const QString& boulderId) const;
    bool lockKept() const;

    QStringList pendingBoulders() const;
    std::optional<bool> pendingLock() const;
    const std::shared_ptr<HostWriteBackups>& writes() const { return writes_; }

private:
    std::shared_ptr<HostWriteBackups> writes_;
    std::shared_ptr<EntrantNames> entrants_;
    QString competitionId_;
    QString uid_;
};

}  // namespace vrex
