#include "core/update/MacUpdateOfferDialog.h"

#include "app/l10n/AppLocalizations.h"
#include "core/constants/AppVersion.h"
#include "core/utils/ErrorText.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/dialogs/OwnRoute.h"

#include <QPointer>

#include <cmath>

namespace vrex {

MacUpdateOfferDialog::MacUpdateOfferDialog(MacUpdateOffer offer, bool required, MacUpdateInstall install,
                                           std::function<void()> openDownloadPage,
                                           std::shared_ptr<const l10n::AppLocalizations> catalogue, QWidget* parent)
    : updateFlow::Panel({}, parent),
      offer_(std::move(offer)),
      required_(required),
      install_(std::move(install)),
      openDownloadPage_(std::move(openDownloadPage)),
      l_(std::move(catalogue))
{
    rebuild();
}

QString MacUpdateOfferDialog::megabytes(std::int64_t bytes)
{
    return QString::number(std::llround(static_cast<double>(bytes) / 1048576.0));
}

void MacUpdateOfferDialog::rebuild()
{
    const l10n::AppLocalizations& l = *l_;
    const UpdateManifest& m = offer_.manifest;
    const bool busy = isBusy();
    // The back key and gesture (and a click outside) close it only while that loses nothing.
    setDismissible(!required_ && !busy);

    updateFlow::PanelBody body;
    body.title = l.updOfferTitle();
    body.body = l.updOfferBody(m.version, QString::fromLatin1(kAppVersion), megabytes(m.size));
    if (!m.notes.isEmpty()) {
        body.notesTitle = l.updWhatsNew();
        body.notes = m.notes;
    }
    if (busy) {
        body.progress = progress_;
        switch (progress_->phase) {
        case MacUpdatePhase::downloading:
            body.progressLabel = l.updDownloading(std::llround(progress_->fraction.value_or(0) * 100));
            break;
        case MacUpdatePhase::verifying:
            body.progressLabel = l.updVerifying();
            break;
        case MacUpdatePhase::installing:
            body.progressLabel = l.updInstalling();
            break;
        }
    }
    if (error_) body.errorText = error_->message();

    if (!required_ && !busy) body.buttons.push_back({l.commonLater(), [this] { popOwnRoute(this); }, false});
    if (error_ && error_->website()) body.buttons.push_back({l.updOpenWebsite(), openDownloadPage_, false});
    if (required_ && !error_ && !busy) body.buttons.push_back({l.updGetFromWebsite(), openDownloadPage_, false});
    std::function<void()> start;
    if (!busy) start = [this] { runUnawaited(install()); };
    body.buttons.push_back({error_ ? l.retry() : l.updInstallRestart(), start, true});
    setBody(std::move(body));
}

QCoro::Task<> MacUpdateOfferDialog::install()
{
    const QPointer<MacUpdateOfferDialog> self(this);
    error_.reset();
    progress_ = MacUpdateProgress{MacUpdatePhase::downloading, 0.0};
    rebuild();

    // Copies: the dialog may be gone by the time the installation ends.
    const MacUpdateInstall run = install_;
    const MacUpdateOffer offer = offer_;
    MacUpdateProgressCallback onProgress = [self](const MacUpdateProgress& progress) {
        if (!self || !isMounted(self)) return;
        self->progress_ = progress;
        self->rebuild();
    };
    std::optional<MacUpdateException> failure;
    try {
        co_await run(offer, onProgress);
    } catch (const MacUpdateException& e) {
        failure = e;
    } catch (...) {
        failure = MacUpdateException(errorText(std::current_exception()), false);
    }
    // On success the application quits, with the dialog still showing.
    if (!failure || !self || !isMounted(self)) co_return;
    self->error_ = failure;
    self->rebuild();
}

}  // namespace vrex
