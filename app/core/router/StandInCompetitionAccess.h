#pragma once

// Stand-ins for what the navigation asks of the competitions, which are not built yet: whether the
// user may open the organiser's panel and the sheet that explains organiser access. They carry the
// competitions' names and shapes; the competitions' own work replaces them.
#include "platform/providers/Providers.h"

#include <qcoro/qcorotask.h>

#include <chrono>

class QWidget;

namespace vrex {

// How long the co-authored competitions may take before the answer counts as no.
inline constexpr std::chrono::seconds kCompPanelAnswerWait{4};

// Whether the signed-in user may open the competition panel: at once for an organiser; otherwise
// whether the first list of co-authored competitions, awaited at most 4 s on the app's clock, is
// not empty. A time-out, a failure or a context outside a session gives false.
QCoro::Task<bool> mayOpenCompPanel(QWidget* context);

// Explains how to become an organiser, over the context (stand-in: the sheet's title and texts in
// the kit's information dialog). Completes when it closes.
QCoro::Task<> showOrganizerAccessSheet(QWidget* context);

}  // namespace vrex
