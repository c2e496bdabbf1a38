#pragma once

#include "core/services/DisplaySettingsPort.h"
#include "platform/providers/Providers.h"

#include <memory>

namespace vrex {

// This session's display settings for the sync. Has no value of its own: the session wiring
// overrides it with an implementation over the theme, profanity-filter and grade-scale notifiers —
//   displaySettingsPortProvider.overrideWith([](Ref& ref) -> std::shared_ptr<DisplaySettingsPort> {
//       return std::make_shared<SessionDisplaySettings>(ref);  // listens with ref.listen(...)
//   })
extern const providers::Provider<std::shared_ptr<DisplaySettingsPort>> displaySettingsPortProvider;

// Watching it runs the display sync (AccountDisplaySync) for the signed-in user over the process's
// database; it starts again when the uid changes and ends when it is disposed. Nothing runs while
// nobody is signed in. The root application object watches it.
extern const providers::Provider<providers::NoValue> accountDisplaySyncProvider;

}  // namespace vrex
