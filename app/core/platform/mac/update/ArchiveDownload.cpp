/*
 * Adapts an update archive's request to the general checked download and turns that download's
 * failures into update messages. The request's address, target, size and digest are copied across,
 * the time limits are converted to milliseconds, and received byte counts become progress
 * fractions. A CheckedDownloadFailure is replaced by a MacUpdateException; other exceptions reach
 * the caller unchanged.
 */
#include "core/platform/mac/update/ArchiveDownload.h"

#include "app/l10n/AppLocalizations.h"
#include "core/io/CheckedDownload.h"
#include "core/localization/AppStrings.h"
#include "core/platform/mac/update/MacUpdateException.h"
#include "core/platform/mac/update/UpdateAddress.h"
#include "core/platform/mac/update/UpdateMessages.h"

#include <chrono>

namespace vrex {

namespace {

// The catalogue's sentence for each way the checked download can fail.
MacUpdateException archiveDownloadFailure(const CheckedDownloadFailure& failure)
{
    using Kind = CheckedDownloadFailure::Kind;
    switch (failure.kind()) {
    case Kind::noAnswer: return updateFailure(&l10n::AppLocalizations::updErrTimeout);
    case Kind::offline: return updateFailure(&l10n::AppLocalizations::updErrOffline);
    // Built directly rather than through updateFailure, because this sentence includes the status
    // number.
    case Kind::status: return MacUpdateException(AppStrings::current()->updErrDownloadStatus(failure.status()));
    case Kind::tooBig: return updateFailure(&l10n::AppLocalizations::updErrTooBig);
    case Kind::interrupted:
    case Kind::cancelled: return updateFailure(&l10n::AppLocalizations::updErrInterrupted);
    case Kind::tooShort: return updateFailure(&l10n::AppLocalizations::updErrIncomplete);
    case Kind::digest: return updateFailure(&l10n::AppLocalizations::updErrHashMismatch);
    // These two kinds share the general connection message after the switch.
    case Kind::noConnection:
    case Kind::badRange: break;
    }
    return updateFailure(&l10n::AppLocalizations::updErrConnect);
}

}  // namespace

QCoro::Task<> downloadUpdateArchive(QNetworkAccessManager& network, ArchiveDownloadRequest request)
{
    CheckedDownloadRequest download;
    download.url = request.url;
    download.filePath = request.targetPath;
    download.expectedSize = request.expectedSize;
    download.expectedSha256 = request.expectedSha256;
    download.answerTimeout = std::chrono::duration_cast<std::chrono::milliseconds>(kUpdateResponseTimeout);
    download.stallTimeout = std::chrono::duration_cast<std::chrono::milliseconds>(kUpdateChunkTimeout);
    // Each redirect target goes through the same address check the engine applies to the first
    // address, so a permitted server cannot forward the download to an address that check refuses.
    download.allowRedirect = [](const QUrl& target) { return isAllowedUpdateAddress(target); };
    if (request.progress) {
        const std::int64_t expectedSize = request.expectedSize;
        // Captures copies, so the callback does not depend on the request object.
        download.onBytes = [progress = request.progress, expectedSize](qint64 received) {
            MacUpdateProgress update;
            // With an expected size of 200, 50 received bytes give 0.25. A size of zero skips the
            // division and leaves the fraction as it was initialised.
            if (expectedSize > 0) update.fraction = static_cast<double>(received) / static_cast<double>(expectedSize);
            progress(update);
        };
    }
    std::optional<MacUpdateException> failure;
    try {
        co_await downloadChecked(network, std::move(download));
    } catch (const CheckedDownloadFailure& error) {
        failure = archiveDownloadFailure(error);
    }
    if (failure) throw *failure;
}

}  // namespace vrex
