/*
 * Holds one process-wide handler and passes errors to it, or logs them while none is set.
 */
#include "core/widgets/UncaughtErrors.h"

#include <QDebug>

namespace vrex {

namespace {
UncaughtErrorHandler& installed()
{
    static UncaughtErrorHandler handler;
    return handler;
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
    // Rethrown because only a catch clause can recover the exception's type, and with it what().
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning() << "uncaught error of an action:" << e.what();
    } catch (...) {
        qWarning() << "uncaught error of an action";
    }
}

}  // namespace vrex
