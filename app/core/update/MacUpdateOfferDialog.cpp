/*
 * Turns an offer and the state of its installation into the contents of a panel. Two optionals,
 * progress and error, hold that state: rebuild() composes a whole new body from them, and whoever
 * changes them calls rebuild() afterwards. The primary button starts install(), which runs the
 * installer and receives its reports through a callback on the dialog. A failure is stored as the
 * error, and the same button then offers another try.
 */
#include "core/update/MacUpdateOfferDialog.h"

#include "app/l10n/AppLocalizations.h"
#include "core/constants/AppVersion.h"
#include "core/utils/ErrorText.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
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
    // The base was built with an empty body, since the texts and buttons need members that are
    // initialised after it.
    rebuild();
}

QString MacUpdateOfferDialog::megabytes(std::int64_t bytes)
{
    // Rounds to the nearest unit of 1048576 bytes: 1572864 bytes are 1.5 and read "2", while less
    // than half a unit reads "0".
    return QString::number(std::llround(static_cast<double>(bytes) / 1048576.0));
}

void MacUpdateOfferDialog::rebuild()
{
    const l10n::AppLocalizations& l = *l_;
    const UpdateManifest& m = offer_.manifest;
    // After a failure progress_ is still set, but the error makes this false; when it is true,
    // progress_ can be dereferenced below.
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
    // While busy the action stays empty, which the panel draws as a disabled button. A failed,
    // optional offer whose error asks for the website thus shows Later, the website and Retry, in
    // that order.
    if (!busy) start = [this] { runUnawaited(install()); };
    body.buttons.push_back({error_ ? l.retry() : l.updInstallRestart(), start, true});
    setBody(std::move(body));
}

namespace {

// Runs the installation; how it failed, as the dialog tells it, or nothing when it went through.
QCoro::Task<std::optional<MacUpdateException>> macUpdateInstallFailure(MacUpdateInstall run, MacUpdateOffer offer,
                                                                       MacUpdateProgressCallback onProgress)
{
    std::optional<MacUpdateException> failure;
    try {
        co_await run(std::move(offer), std::move(onProgress));
    } catch (const MacUpdateException& e) {
        failure = e;
    } catch (...) {
        failure = MacUpdateException(errorText(std::current_exception()), false);
    }
    co_return failure;
}

}  // namespace

QCoro::Task<> MacUpdateOfferDialog::install()
{
    // Both steps are needed for isBusy() to hold. The rebuild then takes the action off the
    // button, so a second tap has no installation to start.
    error_.reset();
    progress_ = MacUpdateProgress{MacUpdatePhase::downloading, 0.0};
    rebuild();

    // Copies: the dialog may be gone by the time the installation ends.
    const MacUpdateInstall run = install_;
    const MacUpdateOffer offer = offer_;
    MacUpdateProgressCallback onProgress = [self = QPointer<MacUpdateOfferDialog>(this)](const MacUpdateProgress& progress) {
        if (!self || !isMounted(self)) return;
        self->progress_ = progress;
        self->rebuild();
    };
    const std::optional<MacUpdateException> failure =
        co_await whileAlive(this, macUpdateInstallFailure(run, offer, std::move(onProgress)));
    // On success the application quits, with the dialog still showing.
    if (!failure || !isMounted(this)) co_return;
    // progress_ keeps its last value; setting the error alone ends the busy state, which gives the
    // button its action back and lets an optional offer be closed again.
    error_ = failure;
    rebuild();
}

}  // namespace vrex
