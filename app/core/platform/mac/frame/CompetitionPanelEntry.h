#pragma once

// The action of the side bar's and the profile tab's competition entries: the panel for those who
// may organise, else the sheet that explains how to become an organiser.
#include <qcoro/qcorotask.h>

class QWidget;

namespace vrex {

// Asks mayOpenCompPanel; yes pushes the competition panel on the session's router, no opens the
// organiser access sheet on the root navigator's page (nothing when that page is gone, nor while
// the sheet is already open); the panel is not pushed again while it is the location.
QCoro::Task<> openCompetitionPanel(QWidget* context);

}  // namespace vrex
