#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>

namespace vrex {

inline constexpr std::chrono::seconds kWriteSoonWait{3};

// Waits at most `wait` (on the app's clock) for an already started database write, so the user is
// not held up by a slow or offline connection: true when it completed in time; its failure when it
// failed in time; false when the time ran out — the write then goes on in the background (the
// database keeps it and sends it when it can) and, should it fail later, the failure goes to the
// crash reporter rather than nowhere, and to `onLateFailure` when given (a caller that already
// counted the write as saved can still tell the user). Callers treat false as saved on this device.
QCoro::Task<bool> writeSoon(QCoro::Task<> write, std::chrono::milliseconds wait = kWriteSoonWait,
                            std::function<void(std::exception_ptr)> onLateFailure = {});

}  // namespace vrex
