#include "core/utils/UncaughtErrors.h"

#include "core/utils/UtilsLogging.h"
#include "core/utils/WhileAlive.h"

namespace vrex {

Q_LOGGING_CATEGORY(lcUtils, "vrex.utils", QtWarningMsg)

namespace {
UncaughtErrorHandler& installed()
{
    static UncaughtErrorHandler handler;
    return handler;
}

QCoro::Task<> reportingFailure(QCoro::Task<> task)
{
    try {
        co_await task;
    } catch (...) {
        reportUncaughtError(std::current_exception());
    }
}
}  // namespace

void setUncaughtErrorHandler(UncaughtErrorHandler handler)
{
    installed() = std::move(handler);
}

void reportUncaughtError(std::exception_ptr error)
{
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const OwnerGone&) {
            return;  // a widget's coroutine that ended with its widget: nothing failed
        } catch (...) {
        }
    }
    if (installed()) {
        installed()(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qCWarning(lcUtils) << "an action nobody awaited failed:" << e.what();
    } catch (...) {
        qCWarning(lcUtils) << "an action nobody awaited failed";
    }
}

}  // namespace vrex

namespace vrex {

void runUnawaited(QCoro::Task<> task)
{
    // QCoro frees a coroutine when it ends; dropping its task does not stop it.
    (void)reportingFailure(std::move(task));
}

}  // namespace vrex
