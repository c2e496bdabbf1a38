#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace vrex {

// Blocks the other user (blockedNow false) after the standard confirmation, or unblocks them
// (blockedNow true) without asking, for the signed-in user of the context's session. Waits for the
// write at most about 3 s (it goes on in the background after that and still counts as done), then
// confirms in a note. True when the block state was changed; false when signed out, for oneself or
// an empty uid, when the confirmation was declined, or on a failure, which an error note reports
// while the context still exists. Never throws.
QCoro::Task<bool> toggleBlockUser(QWidget* context, bool blockedNow, QString otherUid);

}  // namespace vrex
