#pragma once

#include "platform/channels/ChannelHub.h"
#include "platform/engine/AppEntry.h"

#include <QLibrary>
#include <QObject>

#include <memory>

namespace vrex::engine {

struct EngineOptions {
    // The app library to run; empty runs no app (the channels still work).
    QString appLibraryPath;
    QStringList arguments;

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

    // Loads the library and calls its entry point with the root view. Returns false and sets
    // errorText() when the library cannot be loaded or lacks the entry point.
    bool runApp(const QString& libraryPath, QWidget& root, const QStringList& arguments);
    // Ends the running app, if any. Called by the destructor too.
    void stopApp();

    bool isAppRunning() const { return app_ != nullptr; }
    const QString& errorText() const { return errorText_; }

private:
    channels::ChannelHub hub_;
    std::unique_ptr<QLibrary> library_;
    AppContext context_;
    void* app_ = nullptr;
    AppStopFunction stop_ = nullptr;
    QString errorText_;
};

}  // namespace vrex::engine
