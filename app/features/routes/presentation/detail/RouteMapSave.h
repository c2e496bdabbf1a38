#pragma once

#include "core/routes/ClimbingRoute.h"

#include <qcoro/qcorotask.h>

class QWidget;

namespace vrex {

// Saves where the shown route starts on its plan, by whoever looks at it (the rules let anybody
// place a route that has no place yet): the route as shown with the new place, merged with what
// others changed since, in the signed-in climber's name. Then the note "Map position saved.", or
// "Couldn't save the position." on any failure. Never fails itself; the texts and the note's place
// are taken before the write, so the note shows even when the page went meanwhile.
QCoro::Task<> saveRouteMapPlace(QWidget* context, ClimbingRoute shown, double x, double y);

}  // namespace vrex
