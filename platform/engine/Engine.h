#pragma once

#include "platform/channels/ChannelHub.h"
#include "platform/engine/AppEntry.h"

#include <QLibrary>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vrex::engine {

struct EngineOptions {
    // The app library to run; empty runs no app (the channels still work).
    QString appLibraryPath;
    QStringList arguments;
    // When the process started, as the host recorded it; the app's start-up log counts from there.
    std::optional<std::chrono::steady_clock::time_point> processStarted;

    // The library named by the environment setting VREX_APP_LIBRARY, else libApp.so next to the program.
    static QString defaultAppLibraryPath();
};

// Our stand-in for the UI engine: owns the channels between host and app and runs the app library.
class Engine : public QObject {
    Q_OBJECT
public:
    explicit Engine(QObject* parent = nullptr);
    ~Engine() override;

    channels::BinaryMessenger& hostMessenger() { return hub_.hostSide(); }
    channels::BinaryMessenger& appMessenger() { return hub_.appSide(); }

    // Loads the library and calls its entry point with the root view, telling it how long the
    // process had run before (when its start is known). Returns false and sets errorText() when the
    // library cannot be loaded or lacks the entry point.
    bool runApp(const QString& libraryPath, QWidget& root, const QStringList& arguments,
                std::optional<std::chrono::steady_clock::time_point> processStarted = std::nullopt);
    // Ends the running app, if any. Called by the destructor too.
    void stopApp();
    // The program is quitting: the running app ends its session, and `detached` runs once it has (at
    // once when no app runs or the app has no such step). The caller bounds the wait; a later call
    // replaces the callback, and stopApp() drops it.
    void detachApp(std::function<void()> detached);

    bool isAppRunning() const { return app_ != nullptr; }
    const QString& errorText() const { return errorText_; }

private:
    channels::ChannelHub hub_;
    std::unique_ptr<QLibrary> library_;
    AppContext context_;
    void finishDetach();
    static void appDetached(void* engine);

    void* app_ = nullptr;
    AppStopFunction stop_ = nullptr;
    AppDetachFunction detach_ = nullptr;
    std::function<void()> detached_;
    QString errorText_;
};

}  // namespace vrex::engine
