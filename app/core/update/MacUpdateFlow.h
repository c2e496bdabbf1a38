#pragma once

#include "core/platform/mac/update/MacUpdater.h"
#include "core/update/MacUpdateOfferDialog.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace vrex {

// What the update flow works with: the product's own updater unless a test installs another.
struct MacUpdateFlowSettings {
    // Whether the application may update itself; when not, "check now" offers the download page.
    bool selfUpdateEnabled = MacUpdater::kSelfUpdateEnabled;
    // Finds the newer release, if any (empty: MacUpdater::check).
    std::function<QCoro::Task<std::optional<MacUpdateOffer>>()> check;
    // Installs an offer (empty: MacUpdater::install).
    MacUpdateInstall install;
};

// What the user sees of updating: the panel of the menu's "Check for Updates…" and of the update
// notices, the panel that blocks the application below the minimum version, and the offer that
// downloads and installs a release. Panels go on the root navigator. UI thread only.
class MacUpdateFlow {
public:
    // The menu's "Check for Updates…": without self-update, the panel that says so and offers the
    // download page. With it: a progress panel while the updater looks, then "up to date", the
    // failure, or the offer. One check at a time; completes when the flow ends.
    static QCoro::Task<> checkNow(QWidget* rootContext);
    // After the minimum-version check: when required (and no check of checkNow is running, and the
    // context is still there), the update-required panel, which nothing but a newer version closes.
    // A required panel already open is not opened again. Completes when its panel (if any) closes.
    static QCoro::Task<> checkInBackground(QWidget* rootContext, bool required);

    // Installs the settings for the process; answers the ones before (tests put them back).
    static MacUpdateFlowSettings useSettings(MacUpdateFlowSettings settings);

private:
    static QCoro::Task<> showDownloadOnly(QWidget* context, bool notBuiltIn = false);
    static QCoro::Task<> showMessage(QWidget* context, QString body, QString title);
    static QCoro::Task<> showOffer(QWidget* context, MacUpdateOffer offer, bool required);
    // The download page of the product's web site, in the browser (not awaited).
    static void openDownloadPage(QWidget* context);
};

}  // namespace vrex
