#pragma once

#include "core/platform/mac/update/BundleTools.h"
#include "core/platform/mac/update/MacUpdateProgress.h"
#include "core/platform/mac/update/UpdateManifest.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace vrex {

// What an engine works with; the process's own comes from MacUpdater, tests build their own.
struct MacUpdateEngineSettings {
    QUrl manifestUrl;  // https (plain http only to this machine)
    QString runningVersion;
    int runningBuild = 0;
    // The path of the running application bundle, or none.
    std::function<QCoro::Task<std::optional<QString>>()> bundlePath;
    // The text of the install script (without its "#!/bin/sh" line).
    std::function<QString()> loadInstallScript;
    // Starts /bin/sh with the arguments, detached from the application; false when it could not.
    std::function<bool(const QStringList&)> launchScript;
    // Asks the application to quit.
    std::function<QCoro::Task<>()> quit;
    QString temporaryRoot;
    qint64 processId = 0;
    std::shared_ptr<UpdateBundleTools> bundleTools;
    std::shared_ptr<QNetworkAccessManager> network;
};

// Replaces the running application bundle with a newer release: checks where it runs, downloads
// the release archive into a fresh temporary folder (size and SHA-256 checked while streaming),
// unpacks it, checks the new bundle's signature, identifier, version and signing team, then writes
// and starts the install script and quits so that the script can swap the bundles and restart.
// Expected failures are MacUpdateExceptions with the catalogue's texts; any failure after the
// temporary folder exists removes it first. UI thread only.
class MacUpdateEngine {
public:
    // Throws std::invalid_argument for a manifest address that is not https (or http to this machine).
    explicit MacUpdateEngine(MacUpdateEngineSettings settings);

    const QUrl& manifestUrl() const { return settings_.manifestUrl; }

    // Completes after the quit request (the process normally ends before that).
    QCoro::Task<> install(MacUpdateOffer offer, MacUpdateProgressCallback progress);

private:
    QCoro::Task<> installInto(UpdateManifest manifest, QString bundle, QString folder, MacUpdateProgressCallback progress);
    QCoro::Task<> verifyBundle(QString newApp, QString runningBundle, UpdateManifest manifest);
    bool canWriteBeside(const QString& bundle) const;

    MacUpdateEngineSettings settings_;
};

}  // namespace vrex
