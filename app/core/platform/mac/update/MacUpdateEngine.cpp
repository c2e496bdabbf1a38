/*
 * Installs an offered update over the running application bundle. install() first checks that the
 * offer is newer and that the running bundle can be replaced, then creates a temporary folder and
 * hands it to installInto(), which downloads, unpacks, verifies, writes the install script,
 * launches it and quits. Until the script is launched the running bundle is left as it is, and a
 * failure removes the folder. The settings supply the bundle tools, network, script text and
 * process control, and the engine must outlive its running tasks because they use those settings
 * through it.
 */
#include "core/platform/mac/update/MacUpdateEngine.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"
#include "core/platform/mac/update/ArchiveDownload.h"
#include "core/platform/mac/update/UpdateAddress.h"
#include "core/platform/mac/update/UpdateMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

namespace vrex {

namespace {

// The downloaded bundle's CFBundleIdentifier must equal this exactly.
constexpr char kVrexBundleIdentifier[] = "com.vrex.sk";

// Reports a phase without a fraction, as verifying and installing have no measured share. An empty
// callback is allowed.
void reportUpdateProgress(const MacUpdateProgressCallback& progress, MacUpdatePhase phase)
{
    if (progress) progress(MacUpdateProgress{phase, std::nullopt});
}

}  // namespace

MacUpdateEngine::MacUpdateEngine(MacUpdateEngineSettings settings) : settings_(std::move(settings))
{
    // Reads settings_ and not the parameter, which has already been moved from.
    if (!isAllowedUpdateAddress(settings_.manifestUrl)) throw std::invalid_argument("the update manifest address is not https");
}

QCoro::Task<> MacUpdateEngine::install(MacUpdateOffer offer, MacUpdateProgressCallback progress)
{
    using l10n::AppLocalizations;
    const UpdateManifest manifest = offer.manifest;
    if (!manifest.isNewerThan(settings_.runningVersion, settings_.runningBuild))
        throw updateFailure(&AppLocalizations::updErrAlreadyInstalled);

    const std::optional<QString> bundle = co_await settings_.bundlePath();
    if (!bundle || !bundle->endsWith(QLatin1String(".app"))) throw updateFailure(&AppLocalizations::updErrAppNotFound, true);
    // Run from a disk image or translocated out of a quarantined download: the bundle there is
    // read-only or disappears, and replacing it would not update the installed copy.
    if (bundle->contains(QLatin1String("/AppTranslocation/")) || bundle->startsWith(QLatin1String("/Volumes/")))
        throw updateFailure(&AppLocalizations::updErrRunFromImage);
    // Tested before the download, so a folder that cannot be written to costs the user no waiting.
    if (!canWriteBeside(*bundle)) throw updateFailure(&AppLocalizations::updErrNotWritable, true);
    // The reader of the stored manifest refuses such addresses already; this holds for offers made
    // any other way.
    if (!isAllowedUpdateAddress(QUrl(manifest.downloadUrl, QUrl::StrictMode)))
        throw updateFailure(&AppLocalizations::updErrConnect);

    QTemporaryDir temporary(settings_.temporaryRoot + QStringLiteral("/vrex-update-XXXXXX"));
    if (!temporary.isValid()) throw std::runtime_error("could not create the update folder: " + temporary.errorString().toStdString());
    // From here on the folder is ours to remove on failure, and the install script's on success.
    temporary.setAutoRemove(false);
    const QString folder = temporary.path();
    try {
        co_await installInto(manifest, *bundle, folder, progress);
    } catch (...) {
        // Covers failures at every step of installInto; the original exception is then passed on
        // unchanged.
        QDir(folder).removeRecursively();
        throw;
    }
}

QCoro::Task<> MacUpdateEngine::installInto(UpdateManifest manifest, QString bundle, QString folder,
                                           MacUpdateProgressCallback progress)
{
    using l10n::AppLocalizations;
    UpdateBundleTools& tools = *settings_.bundleTools;

    ArchiveDownloadRequest request;
    request.url = QUrl(manifest.downloadUrl, QUrl::StrictMode);
    request.targetPath = folder + QLatin1Char('/') + tools.archiveFileName();
    request.expectedSize = manifest.size;
    request.expectedSha256 = manifest.sha256;
    request.progress = progress;
    // Copied before the request is moved into the download, because unpacking still needs the
    // path.
    const QString archive = request.targetPath;
    co_await downloadUpdateArchive(*settings_.network, std::move(request));

    reportUpdateProgress(progress, MacUpdatePhase::verifying);
    const QString unpacked = folder + QStringLiteral("/app");
    if (!QDir().mkdir(unpacked)) throw std::runtime_error("could not create the folder to unpack into");
    const bool unpackedWell = co_await tools.unpack(archive, unpacked);
    if (!unpackedWell) throw updateFailure(&AppLocalizations::updErrUnpack);
    QFile::remove(archive);

    const QString newApp = unpacked + QStringLiteral("/Vrex.app");
    // A link could lead anywhere on the disk; only a real folder is the package's application.
    const QFileInfo newAppInfo(newApp);
    // isDir() follows links, so a link to a folder would pass it; the separate link test refuses
    // that.
    if (!newAppInfo.isDir() || newAppInfo.isSymLink()) throw updateFailure(&AppLocalizations::updErrNoApp);
    // Must finish before the script is written and launched, since this is the last check of the
    // bundle's contents here.
    co_await verifyBundle(newApp, bundle, manifest);

    reportUpdateProgress(progress, MacUpdatePhase::installing);
    const QString script = folder + QStringLiteral("/install_update.sh");
    QFile scriptFile(script);
    // NewOnly refuses a file that already exists. The flush pushes buffered bytes out, so a full
    // disk is noticed here and not after a truncated script has started.
    if (!scriptFile.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        scriptFile.write(QByteArrayLiteral("#!/bin/sh\n") + settings_.loadInstallScript().toUtf8()) < 0 ||
        !scriptFile.flush()) {
        throw std::runtime_error("could not write the install script: " + scriptFile.errorString().toStdString());
    }
    scriptFile.close();

    const QStringList arguments{script, QString::number(settings_.processId), newApp, bundle, folder};
    // The new bundle and the script both lie inside the folder, so it has to remain after a
    // successful launch. If the launch fails, the application keeps running and the folder is
    // removed.
    if (!settings_.launchScript(arguments)) throw std::runtime_error("could not start the install script");
    co_await settings_.quit();
}

// Throws at the first check that fails and returns normally only when all of them pass. The
// signature comes first because it also covers Info.plist, from which the identifier and versions
// are then read.
QCoro::Task<> MacUpdateEngine::verifyBundle(QString newApp, QString runningBundle, UpdateManifest manifest)
{
    using l10n::AppLocalizations;
    UpdateBundleTools& tools = *settings_.bundleTools;

    const bool signatureValid = co_await tools.hasValidSignature(newApp);
    if (!signatureValid) throw updateFailure(&AppLocalizations::updErrBadAppSignature);

    const QString identifier = co_await tools.infoValue(newApp, QStringLiteral("CFBundleIdentifier"));
    if (identifier != QLatin1String(kVrexBundleIdentifier)) throw updateFailure(&AppLocalizations::updErrNotVrex);

    const QString shortVersion = co_await tools.infoValue(newApp, QStringLiteral("CFBundleShortVersionString"));
    const QString bundleVersion = co_await tools.infoValue(newApp, QStringLiteral("CFBundleVersion"));
    // Both values must match the manifest as text: build 42 accepts "42" but not "042". A value
    // that cannot be read arrives empty and does not match the build number.
    if (shortVersion != manifest.version || bundleVersion != QString::number(manifest.build))
        throw updateFailure(&AppLocalizations::updErrVersionMismatch);

    const std::optional<QString> runningTeam = co_await tools.signingTeam(runningBundle);
    const std::optional<QString> newTeam = co_await tools.signingTeam(newApp);
    // Two absent teams would compare equal as optionals, so each must be present before the
    // identifiers are compared. Tools that never name a team therefore always end here.
    if (!runningTeam || !newTeam || *runningTeam != *newTeam) throw updateFailure(&AppLocalizations::updErrSignedDifferently);
}

// Tries a real write in the folder that holds the bundle. For "/Applications/Vrex.app" and process
// 123 the probe is "/Applications/.vrex-write-test-123".
bool MacUpdateEngine::canWriteBeside(const QString& bundle) const
{
    const QString probe = QFileInfo(bundle).absolutePath() + QStringLiteral("/.vrex-write-test-") +
                          QString::number(settings_.processId);
    // A leftover probe of an earlier run goes first; a new file (never an existing one, which might
    // be a link elsewhere) is then written.
    QFile::remove(probe);
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    // The flush matters because a buffered write can succeed before anything has reached the disk.
    const bool written = file.write("x", 1) == 1 && file.flush();
    file.close();
    const bool removed = QFile::remove(probe);
    // A probe that cannot be deleted also counts as failure, since replacing a bundle needs
    // removal as well as creation.
    return written && removed;
}

}  // namespace vrex
