/*
 * Decides whether a first grade can still be corrected, and whether a choice is written or stamped
 * anew. The time-taking overload does the comparison; the other supplies the app clock.
 */
#include "core/routes/GradeWindow.h"

#include "core/constants/GradeScales.h"
#include "platform/clock/Clock.h"

namespace vrex {

bool gradeWindowOpen(std::optional<QDateTime> gradeSetAt)
{
    return gradeWindowOpen(gradeSetAt, clock::Clock::current().now());
}

bool gradeWindowOpen(const std::optional<QDateTime>& gradeSetAt, const QDateTime& now)
{
    if (!gradeSetAt || !gradeSetAt->isValid()) return false;
    // The bound is strict: 71 hours after the stamp is open, exactly 72 is closed.
    return gradeSetAt->msecsTo(now) < gradeWindow::length.count();
}

QDateTime gradeWindowEnd(const QDateTime& gradeSetAt)
{
    return gradeSetAt.addMSecs(gradeWindow::length.count());
}

bool gradeChoiceWrites(const QString& currentGrade, const QString& chosen)
{
    if (chosen.trimmed() == currentGrade.trimmed()) return false;
    // Two different texts can both count as unknown, so comparing text alone is not enough.
    return !(GradeScales::isUnknown(chosen) && GradeScales::isUnknown(currentGrade));
}

bool gradeChoiceStamps(const QString& currentGrade, const std::optional<QDateTime>& gradeSetAt, const QDateTime& now)
{
    return GradeScales::isUnknown(currentGrade) || !gradeWindowOpen(gradeSetAt, now);
}

}  // namespace vrex
