#pragma once

// The organiser's sheet of one climber's results in a scorecard competition: the name, the totals,
// the category (when the competition uses categories), the lock, and one row per boulder whose
// buttons correct the result. Every correction and lock goes through the kept host writes, so a
// write waiting for the network survives the app being killed and shows as pending meanwhile.
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vrex {

// Opens the sheet on the root navigator (85 % of the window, dragged between 40 % and 95 %); the
// future ends when the sheet is closed.
QCoro::Task<> showClimberResultsSheet(QWidget* context, QString uid, QString compId);

}  // namespace vrex
