/*
 * Waits for a write and a limit at once: a TimeoutError becomes false, while a failure within the
 * limit passes through to the caller.
 */
#include "core/network/WriteSoon.h"

#include "core/diagnostics/CrashReporter.h"
#include "platform/async/Timeout.h"

namespace vrex {

QCoro::Task<bool> writeSoon(QCoro::Task<> write, std::chrono::milliseconds wait,
                            std::function<void(std::exception_ptr)> onLateFailure)
{
    // Captures copies, since it can run after this coroutine has ended and its parameters are
    // gone.
    const LateErrorHandler reportLateFailure = [wait, onLateFailure](std::exception_ptr error) {
        CrashReporter::ErrorOptions options;
        options.library = QStringLiteral("firestore");
        options.context = QStringLiteral("A write that went on in the background after a wait of %1 ms failed later")
                              .arg(wait.count());
        // Recorded first, so a throwing onLateFailure cannot lose the report.
        CrashReporter::instance().recordError(error, std::nullopt, QStringLiteral("uncaught_error"), options);
        if (onLateFailure) onLateFailure(error);
    };
    bool timedOut = false;
    try {
        co_await withTimeout(std::move(write), wait, reportLateFailure);
    } catch (const TimeoutError&) {
        timedOut = true;
    }
    co_return !timedOut;
}

}  // namespace vrex
