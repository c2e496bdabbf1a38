#pragma once

// The organiser's lifecycle actions on a competition: continue the draft, start, pause, resume,
// stop, reopen, reset, migrate into a wall, duplicate and delete, each with its question first,
// its write through the repository and its step afterwards (CompActionRules says which). The
// settings' buttons hand over the action's id; any other id does nothing.
#include "core/competitions/CompetitionEntity.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>

namespace vrex {

// Runs the action on the competition as it was when the button was pressed, from the view that
// offers it (the detail screen). Completes when its dialogs and writes have ended; never throws for
// a failed write. Every step that shows or navigates first checks the view is still there; a write
// already under way runs on.
QCoro::Task<> runCompAction(QWidget* context, CompetitionEntity competition, QString actionId);

// The plain question of reopen and migrate: the title, the message, Cancel and a blue Confirm
// (Enter); anything that closes it otherwise answers false. No countdown.
QCoro::Task<bool> compConfirm(QWidget* context, QString message, QString title);

namespace compActions {
// Runs the write; when it fails and the view is still there, tells the error in a note. True when
// it went through.
QCoro::Task<bool> guarded(QWidget* context, QCoro::Task<> write);
}  // namespace compActions

}  // namespace vrex
