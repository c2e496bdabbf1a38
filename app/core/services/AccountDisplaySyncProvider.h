#pragma once

#include "core/services/DisplaySettingsPort.h"
#include "platform/providers/Providers.h"

#include <memory>

namespace vrex {

// This session's display settings for the sync: SessionDisplaySettings over the session's theme,
// profanity-filter and grade-scale notifiers (tests override it with their own).
extern const providers::Provider<std::shared_ptr<DisplaySettingsPort>> displaySettingsPortProvider;

// Watching it runs the display sync (AccountDisplaySync) for the signed-in user over the process's
// database; it starts again when the uid changes and ends when it is disposed. Nothing runs while
// nobody is signed in. The root application object watches it.
extern const providers::Provider<providers::NoValue> accountDisplaySyncProvider;

}  // namespace vrex
