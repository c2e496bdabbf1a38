#include "main/ErrorHooks.h"

#include "core/diagnostics/CrashReporter.h"
#include "core/diagnostics/ErrorHooks.h"
#include "core/diagnostics/ToolkitError.h"
#include "core/session/AppRecovery.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/FriendlyErrorWidget.h"
#include "platform/router/FailedView.h"

#include <QtGlobal>

namespace vrex {

namespace {

QtMessageHandler beforeSilencing = nullptr;
bool installed = false;

void offerToRecovery(std::exception_ptr error)
{
    AppRecovery::recoverFromNavigationError(std::move(error));
}

// Uncategorised debug printing is silenced. A category's debug lines are off unless
// QT_LOGGING_RULES asks for them, so those that arrive here were asked for and go on, as does
// everything else.
void dropDebugMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg && (!context.category || qstrcmp(context.category, "default") == 0)) return;
    if (beforeSilencing) beforeSilencing(type, context, message);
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

// The last stop of an asynchronous error nobody handled: reported as fatal, then the navigation
// recovery; the application runs on.
void handleUncaught(std::exception_ptr error)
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
    beforeSilencing = qInstallMessageHandler(dropDebugMessages);
    installCrashHooks(offerToRecovery);
    router::setFailedViewBuilder(replaceFailedPage);
    FriendlyErrorWidget::setRestartAction([] { AppRecovery::restart(); });
    setUncaughtErrorHandler(handleUncaught);
}

void removeErrorHooks()
{
    if (!installed) return;
    installed = false;
    setUncaughtErrorHandler({});
    FriendlyErrorWidget::setRestartAction({});
    router::setFailedViewBuilder({});
    removeCrashHooks();
    qInstallMessageHandler(beforeSilencing);
    beforeSilencing = nullptr;
}

}  // namespace vrex
