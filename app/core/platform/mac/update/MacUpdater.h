#pragma once

#include "core/platform/mac/update/MacUpdateProgress.h"
#include "core/platform/mac/update/UpdateManifest.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace vrex {

class MacUpdateEngine;

// The process's updater. The built-in self-update is switched off in this product: check() finds
// no offer without fetching anything, so install() is reached only where an offer is made
// otherwise. UI thread only.
class MacUpdater {
public:
    // Whether this build may update itself (the update flow shows the download page when not).
    static constexpr bool kSelfUpdateEnabled = false;

    // Completes at once with none.
    static QCoro::Task<std::optional<MacUpdateOffer>> check();
    // Installs the offer with the process's engine (made at the first use and kept); completes after
    // the quit request. Expected failures are MacUpdateExceptions, other errors pass on unchanged.
    static QCoro::Task<> install(MacUpdateOffer offer, MacUpdateProgressCallback progress);

    // The process's engine: the product's manifest address, the running version, MacNative's bundle
    // path and quit, the bundled install script, /bin/sh started detached, the system's temporary
    // folder, this process's id, the system tools and a network client of its own.
    static MacUpdateEngine& engine();
};

}  // namespace vrex
