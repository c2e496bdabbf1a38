#pragma once

#include <QStringList>

namespace vrex {

// The process-wide set of reasons that should hold the user back from leaving (quitting the app,
// leaving a screen): work that would be lost or left half-sent, e.g. "scorecard-" + competition id
// while a scorecard has unsent changes. UI thread only.

// Adds the reason (active) or removes it; adding twice or removing a missing one changes nothing.
void setLeaveReason(const QString& reason, bool active);
// The reasons held now, in the order they were added.
QStringList leaveReasons();
bool hasLeaveReasons();

}  // namespace vrex
