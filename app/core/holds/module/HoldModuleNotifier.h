#pragma once

#include "core/holds/module/HoldModuleState.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace vrex {

// The hold-detection module on this computer: finds an installed model at start, fetches the
// manifest from storage ("modules/hold-detect/manifest.json"), downloads the model with resume into
// "<data folder>/modules/hold-detect", verifies its size and SHA-256 before installing it, removes it
// on request, and gives detection the path of the installed file. One per session; rebuilt when
// sign-in flips.
class HoldModuleNotifier : public providers::StateNotifier<HoldModuleState> {
public:
    HoldModuleState build();
    ~HoldModuleNotifier() override;

    // Downloads and installs the model the current manifest names; ignored while downloading.
    QCoro::Task<> start();
    // Stops a running download (its partial file stays for a later resume).
    void cancel();
    // Cancels, deletes the module folder with everything in it; the state becomes not installed.
    QCoro::Task<> remove();
    // Fetches and keeps the manifest; answers the best manifest known.
    QCoro::Task<std::optional<HoldModuleManifest>> refreshManifest();
    // The absolute path of the installed, verified model, or none.
    QCoro::Task<std::optional<QString>> modelPath();

    struct Private;

private:
    QCoro::Task<> init();
    QCoro::Task<> download(HoldModuleManifest manifest);

    std::shared_ptr<Private> d_;
};

inline const providers::NotifierProvider<HoldModuleNotifier> holdModuleProvider("holdModuleProvider");

// The module folder: "modules/hold-detect" in the application data folder; the app gives its sessions
// the one in the data folder its backend uses. Tests give their own.
extern const providers::Provider<QString> holdModuleFolderProvider;
// Where the model at a storage path is downloaded from: the store's download address. Tests
// point it at their own server.
using HoldModuleAddressLookup = std::function<QCoro::Task<QString>(QString objectPath)>;
extern const providers::Provider<std::shared_ptr<const HoldModuleAddressLookup>> holdModuleAddressProvider;
// Whether a user is signed in; the module notifier is rebuilt when it flips.
extern const providers::Provider<bool> holdModuleSignedInProvider;

}  // namespace vrex
