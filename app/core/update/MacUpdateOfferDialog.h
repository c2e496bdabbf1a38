#pragma once

#include "core/platform/mac/update/MacUpdateException.h"
#include "core/platform/mac/update/MacUpdateProgress.h"
#include "core/platform/mac/update/UpdateManifest.h"
#include "core/update/UpdatePanel.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// Installs an offer, reporting progress; completes after the quit request. Expected failures are
// MacUpdateExceptions.
using MacUpdateInstall = std::function<QCoro::Task<>(MacUpdateOffer, MacUpdateProgressCallback)>;

// The offer of a newer release: its version against the running one and the download size, its
// notes, and the button that downloads and installs it (the application then restarts). While it
// installs, the progress shows and nothing can close it; a failure shows its message, offers Retry
// and, when the failure says so, the download page. A required offer cannot be put off.
class MacUpdateOfferDialog : public updateFlow::Panel {
    Q_OBJECT
public:
    MacUpdateOfferDialog(MacUpdateOffer offer, bool required, MacUpdateInstall install,
                         std::function<void()> openDownloadPage,
                         std::shared_ptr<const l10n::AppLocalizations> catalogue, QWidget* parent = nullptr);

    // A progress is set and there is no error.
    bool isBusy() const { return progress_.has_value() && !error_.has_value(); }
    const std::optional<MacUpdateProgress>& progress() const { return progress_; }
    const std::optional<MacUpdateException>& error() const { return error_; }

    // The download size in whole megabytes, as the offer states it.
    static QString megabytes(std::int64_t bytes);

private:
    void rebuild();
    QCoro::Task<> install();

    MacUpdateOffer offer_;
    bool required_;
    MacUpdateInstall install_;
    std::function<void()> openDownloadPage_;
    std::shared_ptr<const l10n::AppLocalizations> l_;
    std::optional<MacUpdateProgress> progress_;
    std::optional<MacUpdateException> error_;
};

}  // namespace vrex
