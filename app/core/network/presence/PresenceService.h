#pragma once

#include "platform/firestore/Firestore.h"
#include "platform/scopes/AppLifecycle.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace vrex::auth {
class Auth;
}

namespace vrex {

// Keeps the signed-in user's `isOnline` and `lastSeenAt` in users/{uid} current, so others see who
// is online. It only updates those two fields of an existing profile, never creates one. Every
// operation is best effort: failures are swallowed and the next tick or change tries again.
//
// Who drives it: the session root's lifecycle bridge (start, every lifecycle step, stop), and the
// sign-out flow, which must call beforeSignOut() before the sign-in client signs out — after that
// the user's write would be refused, so this is the only moment the old user can be written offline.
class PresenceService {
public:
    static constexpr std::chrono::seconds kHeartbeat{45};
    // How long a caller waits for one presence write; a write still queued (offline) goes on alone.
    static constexpr std::chrono::seconds kWriteWait{3};

    // The process's service, over Firestore::instance() and Auth::instance(); made on first use
    // (after start-up has installed both), and made anew, the old one destroyed, once other clients
    // are installed (a session root's bridge goes with the clients it was started over).
    static PresenceService& instance();

    PresenceService(firestore::Firestore db, auth::Auth& auth);
    ~PresenceService();
    PresenceService(const PresenceService&) = delete;
    PresenceService& operator=(const PresenceService&) = delete;

    // Follows the sign-in state: the first call handles the current user (and waits for that), later
    // calls do nothing until stop().
    QCoro::Task<> start();
    // Stops following; the held user is written offline.
    QCoro::Task<> stop();
    // resumed: online and heartbeat; inactive, paused, detached: offline; hidden: unchanged.
    // Nothing happens while nobody is held.
    QCoro::Task<> onLifecycleStateChanged(scopes::AppLifecycleState state);
    // Writes the held user offline and ends the heartbeat while that user is still signed in.
    QCoro::Task<> beforeSignOut();
    // Completes once no presence write is under way (each waits at most kWriteWait), so a quitting
    // app can let its last one reach the database.
    QCoro::Task<> settled();

    // The user whose presence is kept (none while nobody is signed in).
    std::optional<QString> heldUid() const;
    bool isStarted() const;
    bool isHeartbeatRunning() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace vrex
