/*
 * Plain functions from upload jobs to what a card shows; tint, bar and status test the failed
 * phase first, so a job both failed and stalled reads as failed.
 */
#include "core/routes/widgets/cards/PendingRouteJobs.h"

#include "app/l10n/AppLocalizations.h"

#include <algorithm>
#include <cmath>

namespace vrex {

std::vector<UploadJob> pendingRouteJobs(const std::vector<UploadJob>& jobs, const QString& wallId)
{
    std::vector<UploadJob> pending;
    for (const UploadJob& job : jobs) {
        if (job.meta.value(QStringLiteral("kind")) != QLatin1String("route")) continue;
        if (job.meta.value(QStringLiteral("wallId")) != wallId) continue;
        // A failed job passes this test and keeps its card, which offers the retry.
        if (job.phase == UploadPhase::done) continue;
        pending.push_back(job);
    }
    return pending;
}

int uploadPercent(double progress)
{
    // Tested before the clamp, which lets NaN through to a rounding with no defined result; an
    // infinite progress gives 0 too, not 100.
    if (!std::isfinite(progress)) return 0;
    return static_cast<int>(std::lround(std::clamp(progress, 0.0, 1.0) * 100.0));
}

double pendingRouteBarValue(const UploadJob& job)
{
    if (job.phase == UploadPhase::failed) return 1;
    return std::isfinite(job.progress) ? std::clamp(job.progress, 0.0, 1.0) : 0.0;
}

QColor pendingRouteTint(const UploadJob& job)
{
    return job.phase == UploadPhase::failed ? pendingRouteMetrics::failedTint : pendingRouteMetrics::uploadingTint;
}

QString pendingRouteStatusText(const UploadJob& job, const l10n::AppLocalizations& l)
{
    if (job.phase == UploadPhase::failed) return l.uploadFailed();
    if (job.stalled) return l.uploadWaiting();
    return l.uploadSending() + QStringLiteral(" · ") + QString::number(uploadPercent(job.progress)) + QStringLiteral(" %");
}

}  // namespace vrex
