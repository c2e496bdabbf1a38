#pragma once

#include "platform/firestore/embedded/EmbeddedBackend.h"

namespace vrex::backend::jobs {

inline constexpr const char* kUserPattern = "users/{uid}";

// Keeps `searchKeys` of a user record equal to searchKeysOf(displayName). It writes only when the
// keys differ from the stored ones (an absent field counts as no keys), so its own write ends the
// chain of triggers it starts.
void keepSearchKeys(firestore::embedded::EmbeddedBackend& backend, const firestore::embedded::TriggerEvent& event);

}  // namespace vrex::backend::jobs
