#pragma once

// Grading a route from its badge: for a first grading (the window closed, a "?" route) the question
// whether the climber really knows the grade, then the grade wheel ("?" first; opened on the
// current grade while the window is open, else on "6A"), then the write through the route
// repository of the view's session, confirmed by a note ("Grade set: 6B+", or "Grade set back to
// “?”"). Dismissing the question or the wheel, choosing the current grade or "?" again for a "?"
// route, or the view going away before the write, changes nothing. The success note shows even
// when the view went during the write; a failure is told only while the view is there. Completes
// when the flow ends; never fails.
#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace vrex {

QCoro::Task<void> showSetGradeSheet(QWidget* context, bool windowOpen, QString currentGrade,
                                    std::optional<QDateTime> gradeSetAt, QString routeId, QString wallId);

}  // namespace vrex
