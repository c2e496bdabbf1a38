#pragma once

// Stand-in for what the navigation asks of the competitions that is not built yet: the sheet that
// explains organiser access. It carries the competitions' name and shape; the competitions' own
// work replaces it.
#include <qcoro/qcorotask.h>

class QWidget;

namespace vrex {

// Explains how to become an organiser, over the context (stand-in: the sheet's title and texts in
// the kit's information dialog). Completes when it closes.
QCoro::Task<> showOrganizerAccessSheet(QWidget* context);

}  // namespace vrex
