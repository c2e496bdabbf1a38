#pragma once

#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/Providers.h"

#include <memory>

namespace vrex::preferences {

// The preferences store of the process, as every provider reaches it. It has no value of its own:
// every container the session root makes overrides it with the store start-up opened —
//   ProviderContainer::create({preferencesProvider.overrideWithValue(store)})
// — and a container without that override fails when it is read.
inline const providers::Provider<std::shared_ptr<PreferencesStore>> preferencesProvider(
    "preferencesProvider", [](providers::Ref&) -> std::shared_ptr<PreferencesStore> {
        throw providers::UnimplementedError(QStringLiteral(
            "preferencesProvider has no value of its own: it must be overridden at start-up with the opened store"));
    });

}  // namespace vrex::preferences
