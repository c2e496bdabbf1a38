#pragma once

#include "platform/async/ChangeNotifier.h"

#include <QString>

#include <memory>
#include <optional>

namespace vrex::preferences {
class PreferencesStore;
}

namespace vrex {

// Re-signs a user in silently when a phone lost its session between two runs. Only a phone loses
// sessions that way: on this desktop start() reads the facts and ends, `active` stays false, and
// the normal signed-out flow shows.
class SessionRescue {
public:
    // True while a rescue runs (the router then holds every location on the splash page).
    static ValueNotifier<bool>& active();

    // Whether the session counts as lost: on a phone, nobody signed in, and the last run was signed
    // in (a non-empty last uid).
    static bool sessionLost(const std::optional<QString>& currentUid, const std::optional<QString>& lastUid,
                            bool onPhone);

    // Start-up's call: decides from the crash reporter's last uid ("cr_last_uid") and the signed-in
    // user whether a rescue is needed. Never throws; `active` is false again when it ends.
    static void start(const std::shared_ptr<preferences::PreferencesStore>& store);

    // This build's platform: a desktop.
    static constexpr bool kOnPhone = false;
    static inline const QString kLastUidKey = QStringLiteral("cr_last_uid");
};

}  // namespace vrex
