#pragma once

#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/Providers.h"

namespace vrex {

namespace holdCardHiddenKeys {
// Set once the user closed the hold-module card; nothing resets it.
inline constexpr char preference[] = "hold_module_card_hidden";
}  // namespace holdCardHiddenKeys

// Whether the user dismissed the hold-module card: the stored answer, false when none.
inline const auto holdCardHiddenProvider = providers::StateProvider<bool>("holdCardHiddenProvider", [](providers::Ref& ref) {
    const auto store = ref.watch(preferences::preferencesProvider);
    return store && store->getBool(QString::fromLatin1(holdCardHiddenKeys::preference)).value_or(false);
});

}  // namespace vrex
