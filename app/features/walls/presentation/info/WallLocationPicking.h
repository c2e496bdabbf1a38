#pragma once

// Marking a wall's place on the map from its information page.
#include "core/walls/WallEntity.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace vrex {

// Lets the user pick the wall's location (the picker starts at the wall's point when it has both
// coordinates) and stores it on the wall's document; then the session's wall list is read again
// and "Location saved." confirms it. Closing the picker changes nothing. A failed save is told in
// a red note unless the page of `context` was closed meanwhile.
QCoro::Task<> pickAndSaveWallLocation(QWidget* context, WallEntity wall);

}  // namespace vrex
