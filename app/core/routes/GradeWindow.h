#pragma once

// How long a route's first grade may still be corrected by anybody: three days from the first
// grading of a "?" route (`gradeSetAt`), on the app's clock. Later the grade moves only by votes
// or by its authors.
#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace vrex {

namespace gradeWindow {
inline constexpr std::chrono::milliseconds length = std::chrono::hours(72);
}  // namespace gradeWindow

// Whether the window of a grade first set at `gradeSetAt` is open now: less than three days have
// passed (exactly three days is closed). None (a route graded by its author) is closed.
bool gradeWindowOpen(std::optional<QDateTime> gradeSetAt);
// The same at a given time.
bool gradeWindowOpen(const std::optional<QDateTime>& gradeSetAt, const QDateTime& now);

// The time the window of a grade set at `gradeSetAt` closes.
QDateTime gradeWindowEnd(const QDateTime& gradeSetAt);

// Whether a grade chosen for a route is written: not the route's current grade, nor "?" for a
// route whose grade is already unknown.
bool gradeChoiceWrites(const QString& currentGrade, const QString& chosen);

// Whether grading a route stamps a new `gradeSetAt`: the first grading of a "?" route, or a route
// whose window is closed. A correction inside the window keeps the stamp, so corrections never
// lengthen the window.
bool gradeChoiceStamps(const QString& currentGrade, const std::optional<QDateTime>& gradeSetAt, const QDateTime& now);

}  // namespace vrex
