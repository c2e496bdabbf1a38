#pragma once

// What the main shell starts once a user is inside the tabs, and how it closes the application.
// A provider, so a session (or a test) may give its own.
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace vrex {

struct ShellStartJobs {
    // Sends the notices this device dismissed that the account lacks (not awaited).
    std::function<void(const QString& uid, std::shared_ptr<preferences::PreferencesStore> store)> uploadDeviceFlags;
    // The minimum-version gate, over the shell (not awaited).
    std::function<void(QWidget* context)> checkVersion;
    // Closes the application the way the menu's Quit does.
    std::function<void()> closeApplication;
};

// The jobs of the application: AccountDismissals, UpdateCheckService and the host's quit.
ShellStartJobs applicationShellJobs();

inline const auto shellStartJobsProvider =
    providers::Provider<ShellStartJobs>("shellStartJobsProvider", [](providers::Ref&) { return applicationShellJobs(); });

}  // namespace vrex
