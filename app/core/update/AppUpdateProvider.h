#pragma once

#include "core/update/AppUpdateInfo.h"
#include "platform/providers/Providers.h"

#include <optional>

namespace vrex {

// The newer release to announce, live from the published release state: none while there is
// nothing newer than the running version. The notes are in the user's language (with English,
// then Slovak, where it has none); the provider starts again when the language choice changes. A
// malformed document is an error, after which the last announcement stays (AsyncValue keeps it).
extern const providers::StreamProvider<std::optional<AppUpdateInfo>> appUpdateProvider;

}  // namespace vrex
