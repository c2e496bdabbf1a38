/*
 * Runs one app library at a time behind three C entry points. Starting loads the library, resolves
 * its symbols, fills the context and calls the entry point, whose non-null result marks the app as
 * running. That result is then passed back to the stop and detach functions. Quitting is a round
 * trip: the app is asked to detach and answers through a static callback, which finds the engine
 * again by its context pointer.
 */
#include "platform/engine/Engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace vrex::engine {

QString EngineOptions::defaultAppLibraryPath()
{
    const QString configured = qEnvironmentVariable("VREX_APP_LIBRARY");
    if (!configured.isEmpty()) return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libApp.so"));
}

Engine::Engine(QObject* parent) : QObject(parent) {}

Engine::~Engine()
{
    stopApp();
}

namespace {

std::int64_t msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

bool Engine::runApp(const QString& libraryPath, QWidget& root, const QStringList& arguments,
                    std::optional<std::chrono::steady_clock::time_point> processStarted)
{
    LaunchTimes launch;
    // Taken before the previous app is stopped and the library loaded, so the gap up to libraryMs
    // covers both.
    if (processStarted) launch.windowMs = msSince(*processStarted);
    // Must come before the symbols are resolved below, since the old app has to be ended by its
    // own stop function.
    stopApp();
    errorText_.clear();
    if (!QFileInfo::exists(libraryPath)) {
        errorText_ = QStringLiteral("the application library %1 does not exist").arg(libraryPath);
        return false;
    }
    library_ = std::make_unique<QLibrary>(libraryPath);
    // Qt types registered by the library outlive any unload: keep it loaded for the process.
    library_->setLoadHints(QLibrary::PreventUnloadHint);
    if (!library_->load()) {
        errorText_ = library_->errorString();
        return false;
    }
    auto main = reinterpret_cast<AppMainFunction>(library_->resolve(kAppMainSymbol));
    stop_ = reinterpret_cast<AppStopFunction>(library_->resolve(kAppStopSymbol));
    detach_ = reinterpret_cast<AppDetachFunction>(library_->resolve(kAppDetachSymbol));
    // The detach symbol is optional, so its absence is no failure; detachApp then finishes at
    // once.
    if (!main || !stop_) {
        errorText_ = QStringLiteral("%1 has no entry point").arg(libraryPath);
        stop_ = nullptr;
        detach_ = nullptr;
        return false;
    }
    context_ = AppContext{};
    context_.messenger = &hub_.appSide();
    context_.root = &root;
    context_.arguments = arguments;
    if (processStarted) launch.libraryMs = msSince(*processStarted);
    context_.launch = launch;
    // The app gets a pointer to a member, not to a local, so the context stays valid after this
    // call returns.
    app_ = main(&context_);
    if (!app_) {
        errorText_ = QStringLiteral("the application did not start");
        return false;
    }
    return true;
}

void Engine::stopApp()
{
    // Dropped before the app is stopped, so a detach answer arriving during the stop finds no
    // callback to run.
    detached_ = {};
    if (app_ && stop_) stop_(app_);
    app_ = nullptr;
    stop_ = nullptr;
    detach_ = nullptr;
}

void Engine::detachApp(std::function<void()> detached)
{
    detached_ = std::move(detached);
    if (!app_ || !detach_) {
        finishDetach();
        return;
    }
    detach_(app_, &Engine::appDetached, this);
}

void Engine::appDetached(void* engine)
{
    static_cast<Engine*>(engine)->finishDetach();
}

void Engine::finishDetach()
{
    // The member is emptied before the call, so a second answer does nothing and the callback may
    // itself call detachApp or stopApp.
    if (std::function<void()> detached = std::exchange(detached_, {})) detached();
}

}  // namespace vrex::engine
