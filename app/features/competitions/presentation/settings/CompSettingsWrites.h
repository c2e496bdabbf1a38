#pragma once

// The settings tab's writes to the competition document and their failures: the repository and
// the catalogue are taken while the tab is placed and kept, so a write that fails after the tab
// has gone still says why, in the window's note area.
#include "platform/firestore/Value.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

class CompetitionRepository;

class CompSettingsWrites {
public:
    CompSettingsWrites(QWidget* view, QString competitionId);

    // Read from the view's place; none while it is not under a session.
    std::shared_ptr<CompetitionRepository> repository();
    // One field update; never throws. A failure shows the error note.
    void patch(firestore::ValueMap fields);
    QCoro::Task<bool> patchNow(firestore::ValueMap fields);
    // The error note for a failed write, also once the view has gone.
    void fail(std::exception_ptr error) const;

private:
    QPointer<QWidget> view_;
    QString competitionId_;
    std::shared_ptr<CompetitionRepository> repository_;
    std::shared_ptr<const l10n::AppLocalizations> catalogue_;
};

}  // namespace vrex
