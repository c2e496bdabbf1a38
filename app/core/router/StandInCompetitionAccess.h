#pragma once

// Stand-ins for what the navigation asks of the competitions, which are not built yet: the sheet
// that explains organiser access, and the rescue of scorecard backups that the shell keeps alive.
// They carry the competitions' names and shapes; the competitions' own work replaces them.
#include "platform/providers/Providers.h"

#include <qcoro/qcorotask.h>

class QWidget;

namespace vrex {

// Explains how to become an organiser, over the context (stand-in: the sheet's title and texts in
// the kit's information dialog). Completes when it closes.
QCoro::Task<> showOrganizerAccessSheet(QWidget* context);

// Competitions: writes the scorecard backups an earlier run left behind, for as long as somebody
// watches it (the shell, while a user is inside the tabs). Stand-in: there are no scorecards yet,
// so nothing is left to write.
inline const auto scorecardRescueProvider =
    providers::Provider<providers::NoValue>("scorecardRescueProvider", [](providers::Ref&) { return providers::NoValue{}; });

}  // namespace vrex
