/*
 * Turns an upload's phase into its word and builds changed copies of a job, leaving the original
 * untouched.
 */
#include "core/upload/UploadJob.h"

namespace vrex {

QString toString(UploadPhase phase)
{
    switch (phase) {
    case UploadPhase::uploading:
        return QStringLiteral("uploading");
    case UploadPhase::done:
        return QStringLiteral("done");
    case UploadPhase::failed:
        return QStringLiteral("failed");
    }
    // Reached only by a value outside the three phases, since the switch has no default.
    return QStringLiteral("uploading");
}

UploadJob UploadJob::copyWith(bool stalledNow, UploadJobChange change) const
{
    UploadJob next = *this;
    next.stalled = stalledNow;
    if (change.progress) next.progress = *change.progress;
    if (change.phase) next.phase = *change.phase;
    return next;
}

}  // namespace vrex
