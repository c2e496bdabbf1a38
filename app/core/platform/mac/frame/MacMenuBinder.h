#pragma once

#include "core/platform/mac/MacMenuCommands.h"
#include "core/platform/mac/MenuTitleSync.h"
#include "platform/async/Stream.h"
#include "platform/clock/Clock.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace vrex {

// The update checks the binder starts. Each takes the root navigator's view; an empty one is not
// run (the update feature fills them in).
struct MacUpdateChecks {
    // The menu's "Check for Updates…": checks now and shows the result.
    std::function<void(QWidget* rootContext)> checkNow;
    // The periodic minimum-version check, which asks only when an update is needed.
    std::function<void(QWidget* rootContext)> checkAndPrompt;
};

// Ties the host's menu bar and dock tile to the application, around the whole application content:
// the menu ids the host sends become navigation and dialogs (MacMenuCommands on the session's
// router and shell), the 37 menu titles follow the language of its place (sent again only when they
// change), the window's appearance follows the theme mode, the dock badge shows the unseen meetups,
// and every six hours on the app's clock the minimum-version check runs while the main shell is
// shown. Its child fills it. It finds the session through the ProviderScope above it.
class MacMenuBinder : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kUpdateCheckInterval{21600};

    explicit MacMenuBinder(QWidget* child, MacUpdateChecks checks = {}, QWidget* parent = nullptr);
    ~MacMenuBinder() override;

    QWidget* child() const { return child_; }
    void setUpdateChecks(MacUpdateChecks checks);

private:
    MenuCommandEnvironment environment();
    void syncTitles();
    void periodicCheck();

    QPointer<QWidget> child_;
    std::shared_ptr<MacUpdateChecks> checks_;
    std::unique_ptr<MacMenuCommands> commands_;
    StreamSubscription menuActions_;
    clock::TimerHandle updateTimer_;
    MenuTitleSync titles_;
};

}  // namespace vrex
