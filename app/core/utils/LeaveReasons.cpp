/*
 * Keeps one process-wide list of reasons that callers add and remove by their text.
 */
#include "core/utils/LeaveReasons.h"

namespace vrex {
namespace {

QStringList& heldLeaveReasons()
{
    static QStringList reasons;
    return reasons;
}

}  // namespace

void setLeaveReason(const QString& reason, bool active)
{
    QStringList& reasons = heldLeaveReasons();
    if (active) {
        // Reasons are not counted: one removal clears a reason however many callers set it.
        if (!reasons.contains(reason)) reasons.push_back(reason);
    } else {
        reasons.removeAll(reason);
    }
}

QStringList leaveReasons() { return heldLeaveReasons(); }

bool hasLeaveReasons() { return !heldLeaveReasons().isEmpty(); }

}  // namespace vrex
