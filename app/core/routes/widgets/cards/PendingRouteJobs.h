#pragma once

// Which of the upload queue's jobs a wall's pending-route cards show, and what each card says of
// its job, apart from any widget.
#include "core/theme/AppColors.h"
#include "core/upload/UploadJob.h"

#include <QColor>
#include <QString>

#include <vector>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

namespace pendingRouteMetrics {
inline constexpr QColor failedTint = brand::errorRed;
inline constexpr QColor uploadingTint = brand::blue;
}  // namespace pendingRouteMetrics

// The new routes of the wall still uploading, in queue order: jobs of kind "route" whose wall is
// the wall and whose phase is not done (a job leaves the moment it is done, before the queue
// forgets it). Kept jobs are in the queue's list like any other.
std::vector<UploadJob> pendingRouteJobs(const std::vector<UploadJob>& jobs, const QString& wallId);

// The progress in whole percent: progress × 100 rounded to the nearest whole number, halves away
// from zero (0.426 → 43, 0.004 → 0, 0.995 → 100); 0 for a progress that is not a number.
int uploadPercent(double progress);

// The bar's value: full when failed, else the progress within 0..1.
double pendingRouteBarValue(const UploadJob& job);

// Red when failed, else the brand blue: the card's border, bar and grade badge.
QColor pendingRouteTint(const UploadJob& job);

// "Upload failed" when failed, "Waiting for connection" when stalled, else "Uploading · 43 %".
QString pendingRouteStatusText(const UploadJob& job, const l10n::AppLocalizations& l);

}  // namespace vrex
