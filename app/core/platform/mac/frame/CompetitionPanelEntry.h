#pragma once

// The action of the side bar's competition entry. A stand-in kept beside the frame until the
// competitions provide their own entry to the panel.
#include <qcoro/qcorotask.h>

class QWidget;

namespace vrex {

// Asks mayOpenCompPanel; yes pushes the competition panel on the session's router, no opens the
// organiser access sheet on the root navigator's page (nothing when that page is gone).
QCoro::Task<> openCompetitionPanel(QWidget* context);

}  // namespace vrex
