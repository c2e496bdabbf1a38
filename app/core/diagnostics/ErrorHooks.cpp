#include "core/diagnostics/ErrorHooks.h"

#include "core/diagnostics/CrashReporter.h"
#include "core/diagnostics/ToolkitError.h"

#include <QtGlobal>

namespace vrex {

namespace {

QtMessageHandler previousHandler = nullptr;
bool installed = false;
std::function<void(std::exception_ptr)> followUp;
// Recording may itself log (a store that cannot write, a warning from Qt): such a message is not
// reported again, so a fault in the reporter cannot loop.
bool recording = false;

void crashMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!recording) {
        if (std::optional<ToolkitErrorDetails> details = toolkitErrorFromQtMessage(type, context, message)) {
            recording = true;
            CrashReporter::instance().recordToolkitError(*details);
            if (followUp) {
                try {
                    followUp(details->exception);
                } catch (...) {
                }
            }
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

void installCrashHooks(std::function<void(std::exception_ptr)> afterRecording)
{
    if (installed) return;
    installed = true;
    followUp = std::move(afterRecording);
    previousHandler = qInstallMessageHandler(crashMessageHandler);
}

void removeCrashHooks()
{
    if (!installed) return;
    installed = false;
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    followUp = nullptr;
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
