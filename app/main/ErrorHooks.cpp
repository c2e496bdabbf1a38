#include "main/ErrorHooks.h"

#include "core/diagnostics/CrashReporter.h"
#include "core/diagnostics/ToolkitError.h"
#include "core/session/AppRecovery.h"
#include "core/widgets/FriendlyErrorWidget.h"
#include "core/widgets/UncaughtErrors.h"
#include "platform/router/FailedView.h"

#include <QtGlobal>

namespace vrex {

namespace {

QtMessageHandler previousHandler = nullptr;
bool installed = false;
// A report that itself logs must not come back here.
thread_local bool reporting = false;

void offerToRecovery(std::exception_ptr error)
{
    AppRecovery::recoverFromNavigationError(std::move(error));
}

void handleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg) return;
    if (!reporting) {
        reporting = true;
        try {
            if (auto details = toolkitErrorFromQtMessage(type, context, message)) {
                CrashReporter::instance().recordToolkitError(*details);
                offerToRecovery(details->exception);
            }
        } catch (...) {
        }
        reporting = false;
    }
    if (previousHandler) previousHandler(type, context, message);
}

QWidget* replaceFailedPage(std::exception_ptr error, const QString& location)
{
    ToolkitErrorDetails details;
    details.exception = error;
    details.library = QStringLiteral("widgets library");
    details.context = QStringLiteral("building the page of ") + location;
    CrashReporter::instance().recordToolkitError(details);
    offerToRecovery(error);
    return FriendlyErrorWidget::forError(error);
}

void reportUncaught(std::exception_ptr error)
{
    CrashReporter::instance().recordError(error, std::nullopt, QStringLiteral("uncaught_error"),
                                          CrashErrorOptions{.fatal = true});
    offerToRecovery(error);
}

}  // namespace

void installErrorHooks()
{
    if (installed) return;
    installed = true;
    previousHandler = qInstallMessageHandler(handleQtMessage);
    router::setFailedViewBuilder(replaceFailedPage);
    FriendlyErrorWidget::setRestartAction([] { AppRecovery::restart(); });
    setUncaughtErrorHandler(reportUncaught);
}

void removeErrorHooks()
{
    if (!installed) return;
    installed = false;
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    router::setFailedViewBuilder({});
    FriendlyErrorWidget::setRestartAction({});
    setUncaughtErrorHandler({});
}

}  // namespace vrex
