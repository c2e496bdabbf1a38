#include "core/diagnostics/ErrorHooks.h"

#include "core/diagnostics/CrashReporter.h"
#include "core/diagnostics/ToolkitError.h"

#include <QtGlobal>

namespace vrex {

namespace {

QtMessageHandler previousHandler = nullptr;
bool installed = false;
// Recording may itself log (a store that cannot write, a warning from Qt): such a message is not
// reported again, so a fault in the reporter cannot loop.
bool recording = false;

void crashMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!recording) {
        if (std::optional<ToolkitErrorDetails> details = toolkitErrorFromQtMessage(type, context, message)) {
            recording = true;
            CrashReporter::instance().recordToolkitError(*details);
            recording = false;
        }
    }
    if (previousHandler) previousHandler(type, context, message);
}

QCoro::Task<> reportingFailure(QCoro::Task<> task)
{
    try {
        co_await task;
    } catch (...) {
        reportUncaught(std::current_exception());
    }
}

}  // namespace

void installCrashHooks()
{
    if (installed) return;
    installed = true;
    previousHandler = qInstallMessageHandler(crashMessageHandler);
}

void reportUncaught(std::exception_ptr error)
{
    CrashReporter::instance().recordError(std::move(error), std::nullopt, QStringLiteral("uncaught_error"));
}

void runReported(QCoro::Task<> task)
{
    // QCoro frees the coroutine when it ends; dropping its task does not stop it.
    (void)reportingFailure(std::move(task));
}

}  // namespace vrex
