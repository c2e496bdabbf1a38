/*
 * Wires the update engine to the real application: productUpdateSettings() gathers the settings,
 * engine() builds one engine from them at first use, and install() hands the offer on to it.
 * check() never touches the engine, so asking for an update creates no network client.
 */
#include "core/platform/mac/update/MacUpdater.h"

#include "core/config/AppConfig.h"
#include "core/constants/AppVersion.h"
#include "core/platform/mac/MacNative.h"
#include "core/platform/mac/update/BundleTools.h"
#include "core/platform/mac/update/MacUpdateEngine.h"
#include "core/platform/mac/update/ToolRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>

namespace vrex {

namespace {

// Throws a plain runtime_error rather than a MacUpdateException, so a missing resource counts as
// an unexpected error and not as a text for the user.
QString bundledInstallScript()
{
    QFile asset(QStringLiteral(":/assets/mac/install_update.txt"));
    if (!asset.open(QIODevice::ReadOnly)) throw std::runtime_error("the install script is missing from the application");
    return QString::fromUtf8(asset.readAll());
}

std::shared_ptr<UpdateBundleTools> systemBundleTools()
{
    auto runner = std::make_shared<ProcessToolRunner>();
#ifdef Q_OS_MACOS
    return std::make_shared<MacBundleTools>(std::move(runner));
#else
    return std::make_shared<LinuxBundleTools>(std::move(runner));
#endif
}

MacUpdateEngineSettings productUpdateSettings()
{
    MacUpdateEngineSettings settings;
    // The two texts are simply joined, so storeUrl() has to end with a slash for the manifest to
    // lie beneath it.
    settings.manifestUrl = QUrl(AppConfig::storeUrl() + QStringLiteral("latest.json"));
    settings.runningVersion = QString::fromLatin1(kAppVersion);
    settings.runningBuild = kAppBuildNumber;
    settings.bundlePath = [] { return MacNative::bundlePath(); };
    settings.loadInstallScript = bundledInstallScript;
    settings.launchScript = [](const QStringList& arguments) {
        // Detached, because the script has to outlive this process, which quits so that the bundle
        // can be swapped.
        return QProcess::startDetached(QStringLiteral("/bin/sh"), arguments);
    };
    settings.quit = [] { return MacNative::quit(); };
    settings.temporaryRoot = QDir::tempPath();
    settings.processId = QCoreApplication::applicationPid();
    settings.bundleTools = systemBundleTools();
    settings.network = std::make_shared<QNetworkAccessManager>();
    return settings;
}

}  // namespace

QCoro::Task<std::optional<MacUpdateOffer>> MacUpdater::check() { co_return std::nullopt; }

// engine() is called inside the coroutine, so an error while building the engine reaches the
// awaiting caller through the task.
QCoro::Task<> MacUpdater::install(MacUpdateOffer offer, MacUpdateProgressCallback progress)
{
    co_await engine().install(std::move(offer), std::move(progress));
}

// The engine is never deleted, so its network client is not torn down among the static objects
// after the application object has gone. If the constructor throws, the static stays unset and the
// next call tries again.
MacUpdateEngine& MacUpdater::engine()
{
    // Made at the first use and kept for the process.
    static MacUpdateEngine* const processEngine = new MacUpdateEngine(productUpdateSettings());
    return *processEngine;
}

}  // namespace vrex
