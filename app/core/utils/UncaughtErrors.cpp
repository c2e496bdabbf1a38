#include "core/utils/UncaughtErrors.h"

#include <QDebug>

namespace vrex {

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
    if (installed()) {
        installed()(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning() << "an action nobody awaited failed:" << e.what();
    } catch (...) {
        qWarning() << "an action nobody awaited failed";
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
