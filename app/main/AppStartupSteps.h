#pragma once

#include "core/session/SessionRoot.h"
#include "main/StartupSteps.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace vrex::backend {
class BackendServices;
}
namespace vrex::channels {
class BinaryMessenger;
}

namespace vrex {

// The application's own start-up steps, inside the view the engine gave it: the backend is a
// vrex-server's clients when one is named (VREX_BACKEND_URL, else the preferences), else the embedded
// backend; the preferences store lives in the backend's data folder.
class AppStartupSteps : public StartupSteps {
public:
    AppStartupSteps(channels::BinaryMessenger& messenger, QWidget* root, engine::LaunchTimes launch = {});
    ~AppStartupSteps() override;

    void startStopwatch() override;
    std::int64_t elapsedMs() const override;
    engine::LaunchTimes launchTimes() const override { return launch_; }
    void installErrorHooks() override;
    void attachHostChannel() override;
    QCoro::Task<> openBackend() override;
    QCoro::Task<> databaseOpened() override;
    QCoro::Task<std::shared_ptr<preferences::PreferencesStore>> openPreferences() override;
    void startSessionRescue(const std::shared_ptr<preferences::PreferencesStore>& store) override;
    void startCrashReporter(const std::shared_ptr<preferences::PreferencesStore>& store) override;
    void startAnalytics(const std::shared_ptr<preferences::PreferencesStore>& store) override;
    void setSystemUiStyle(bool dark) override;
    QWidget* runViewTree(const std::shared_ptr<preferences::PreferencesStore>& store) override;
    void afterFirstFrame(QWidget* view, std::function<void()> callback) override;
    void afterHomeFilled(std::function<void()> callback) override;
    void markReady(std::int64_t elapsedMs) override;
    void loadDateFormats() override;
    void startConnectionService() override;
    void publishBackendSeeds() override;

    SessionRoot* sessionRoot() const { return sessionRoot_; }
    // Takes the session's views away (start-up failed after they were built).
    void closeSession();

private:
    channels::BinaryMessenger& messenger_;
    QPointer<QWidget> root_;
    engine::LaunchTimes launch_;
    std::optional<std::int64_t> stopwatchStartMs_;  // on the app's clock
    std::unique_ptr<backend::BackendServices> backend_;
    QPointer<SessionRoot> sessionRoot_;
    bool hooksInstalled_ = false;
    bool viewWiring_ = false;
    bool analyticsStarted_ = false;
    bool crashReporterStarted_ = false;
    std::optional<int> screenReporter_;
};

}  // namespace vrex
