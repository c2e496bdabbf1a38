#include "platform/engine/Engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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
    if (processStarted) launch.windowMs = msSince(*processStarted);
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
    if (!main || !stop_) {
        errorText_ = QStringLiteral("%1 has no entry point").arg(libraryPath);
        stop_ = nullptr;
        return false;
    }
    context_ = AppContext{};
    context_.messenger = &hub_.appSide();
    context_.root = &root;
    context_.arguments = arguments;
    if (processStarted) launch.libraryMs = msSince(*processStarted);
    context_.launch = launch;
    app_ = main(&context_);
    if (!app_) {
        errorText_ = QStringLiteral("the application did not start");
        return false;
    }
    return true;
}

void Engine::stopApp()
{
    if (app_ && stop_) stop_(app_);
    app_ = nullptr;
    stop_ = nullptr;
}

}  // namespace vrex::engine
