#include "features/home/presentation/shell/ShellStartJobs.h"

#include "core/platform/mac/MacNative.h"
#include "core/services/AccountDismissals.h"
#include "core/update/UpdateCheckService.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/firestore/Firestore.h"

#include <QCoreApplication>

namespace vrex {

ShellStartJobs applicationShellJobs()
{
    ShellStartJobs jobs;
    jobs.uploadDeviceFlags = [](const QString& uid, std::shared_ptr<preferences::PreferencesStore> store) {
        runUnawaited(AccountDismissals::uploadDeviceFlags(firestore::Firestore::instance(), uid, std::move(store)));
    };
    jobs.checkVersion = [](QWidget* context) { runUnawaited(UpdateCheckService::checkAndPrompt(context)); };
    jobs.closeApplication = [] {
        // The host closes in order (it lets the session finish its writes); without a host the
        // event loop simply ends.
        if (MacNative::isInitialised()) MacNative::unawaited(MacNative::quit());
        else QCoreApplication::quit();
    };
    return jobs;
}

}  // namespace vrex
