#include "core/session/SessionRescue.h"

#include "core/router/RouterHooks.h"
#include "platform/auth/Auth.h"
#include "platform/preferences/PreferencesStore.h"

namespace vrex {

ValueNotifier<bool>& SessionRescue::active()
{
    // The router owns the flag it listens to; the rescue is what sets it.
    return RouterHooks::sessionRescueActive();
}

bool SessionRescue::sessionLost(const std::optional<QString>& currentUid, const std::optional<QString>& lastUid,
                                bool onPhone)
{
    return onPhone && !currentUid && lastUid && !lastUid->isEmpty();
}

void SessionRescue::start(const std::shared_ptr<preferences::PreferencesStore>& store)
{
    try {
        const std::optional<QString> lastUid = store ? store->getString(kLastUidKey) : std::nullopt;
        std::optional<QString> currentUid;
        if (auth::Auth::hasInstance()) {
            if (const auto user = auth::Auth::instance().currentUser()) currentUid = user->uid();
        }
        if (!sessionLost(currentUid, lastUid, kOnPhone)) return;
        // Only a phone build gets here (kOnPhone); it would run its silent sign-in now.
    } catch (...) {
    }
    active().setValue(false);
}

}  // namespace vrex
