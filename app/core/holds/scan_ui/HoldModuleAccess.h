#pragma once

#include "core/holds/module/HoldModuleNotifier.h"
#include "core/holds/module/HoldModuleState.h"
#include "platform/providers/Providers.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace vrex {

// The hold module as the scan controls and the module screens see it: its state, followed live,
// and its two commands. Both go to the session's `holdModuleProvider`; a test or a host that shows
// the screens without a real module overrides these two.
inline const auto holdModuleViewProvider = providers::Provider<HoldModuleState>(
    "holdModuleViewProvider", [](providers::Ref& ref) { return ref.watch(holdModuleProvider); });

struct HoldModuleCommands {
    std::function<QCoro::Task<>(providers::ProviderContainer&)> start;
    std::function<QCoro::Task<>(providers::ProviderContainer&)> remove;

    static HoldModuleCommands standard();
};

inline const auto holdModuleCommandsProvider = providers::Provider<HoldModuleCommands>(
    "holdModuleCommandsProvider", [](providers::Ref&) { return HoldModuleCommands::standard(); });

}  // namespace vrex
