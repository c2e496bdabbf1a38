/*
 * Runs one application under the context's root widget, from start-up to quitting. The constructor
 * starts the start-up coroutine without waiting for its end, and a failure comes back through
 * showFailure(). The coroutines share the alive flag with the instance, so one that resumes after
 * destruction can tell that its callback must not run.
 */
#include "main/AppInstance.h"

#include "core/diagnostics/CrashReporter.h"
#include "core/session/PresenceLifecycleBridge.h"
#include "core/utils/ErrorText.h"
#include "main/AppStartupSteps.h"
#include "main/StartupFailurePage.h"
#include "main/StartupLogging.h"
#include "platform/scopes/AppLifecycle.h"

#include <QLayout>
#include <QVBoxLayout>

namespace vrex {

namespace {

QCoro::Task<> start(StartupSteps& steps, std::shared_ptr<bool> alive, std::function<void(std::exception_ptr)> onFailure)
{
    try {
        co_await runStartup(steps);
    } catch (...) {
        if (*alive) onFailure(std::current_exception());
    }
}

// Ends the session as the lifecycle's last step does, then says so while the app is still there.
QCoro::Task<> endSessionForQuit(QPointer<SessionRoot> root, std::shared_ptr<bool> alive, std::function<void()> detached)
{
    // Quitting is announced first because it sets off the work that settled() waits for. Without a
    // session there is nothing to await, and detached runs straight away.
    scopes::AppLifecycle::instance().setQuitting();
    if (root && root->presenceBridge()) co_await root->presenceBridge()->settled();
    if (*alive) detached();
}

}  // namespace

AppInstance::AppInstance(const engine::AppContext& context) : alive_(std::make_shared<bool>(true))
{
    root_ = new QWidget(context.root);
    root_->setObjectName(QStringLiteral("appRoot"));
    auto* layout = new QVBoxLayout(root_);
    layout->setContentsMargins(0, 0, 0, 0);
    if (context.root->layout()) context.root->layout()->addWidget(root_);

    steps_ = std::make_unique<AppStartupSteps>(*context.messenger, root_, context.launch);
    // A QCoro task runs at once up to its first suspension, so showFailure() may be called from
    // inside this constructor. The root, its layout and steps_ must therefore be in place before
    // this line.
    start(*steps_, alive_, [this](std::exception_ptr error) { showFailure(error); });
}

AppInstance::~AppInstance()
{
    *alive_ = false;
    // The steps go first: their destructor deletes the session's views, which are children of
    // root_.
    steps_.reset();
    delete root_.data();
}

void AppInstance::detach(std::function<void()> detached)
{
    endSessionForQuit(steps_ ? QPointer<SessionRoot>(steps_->sessionRoot()) : QPointer<SessionRoot>(), alive_,
                      std::move(detached));
}

void AppInstance::showFailure(std::exception_ptr error)
{
    qCWarning(lcStartup).noquote() << "Vrex could not start:" << errorText(error);
    // An error thrown while reporting is dropped so that the failure page still appears.
    try {
        CrashReporter::instance().recordError(error, std::nullopt, QStringLiteral("uncaught_error"),
                                              CrashErrorOptions{.fatal = true});
    } catch (...) {
    }
    // The database fails after the first page was built: the reason takes its place.
    if (steps_) steps_->closeSession();
    if (root_) root_->layout()->addWidget(new StartupFailurePage(errorText(error), root_));
}

}  // namespace vrex
