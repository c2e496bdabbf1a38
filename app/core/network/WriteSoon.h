#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>

namespace vrex {

inline constexpr std::chrono::seconds kWriteSoonWait{3};

// Waits at most `wait` (on the app's clock) for an already started database write, so the user is
// not held up by a slow or offline connection: true when it completed in time; its failure when it
// failed in time; false when the time ran out — the write then goes on in the background (the
// database keeps it and sends it when it can) and, should it fail later, the failure goes to the
// crash reporter rather than nowhere. Callers treat false as saved on this device.
QCoro::Task<bool> writeSoon(QCoro::Task<> write, std::chrono::milliseconds wait = kWriteSoonWait);

}  // namespace vrex
