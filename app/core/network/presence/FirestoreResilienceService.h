#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/firestore/ConnectionState.h"
#include "platform/firestore/Firestore.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace vrex {

// Whether the database client's network access is on, and how its link to the server is (an
// engine without a server is always online).
struct FirestoreConnectionState {
    bool networkEnabled = true;
    firestore::ConnectionState link = firestore::ConnectionState::online;
    friend bool operator==(const FirestoreConnectionState&, const FirestoreConnectionState&) = default;
};

// Makes sure the database client's network is switched on once start-up is done, publishes the
// connection state, and lets the server's commit times keep ServerClock. Best effort: a failure to switch it on is swallowed (the client keeps
// working from its local store).
class FirestoreResilienceService {
public:
    // The process's service over Firestore::instance(), made on first use and made anew, the old
    // one destroyed, once another database is installed.
    static FirestoreResilienceService& instance();

    explicit FirestoreResilienceService(firestore::Firestore db);
    ~FirestoreResilienceService();
    FirestoreResilienceService(const FirestoreResilienceService&) = delete;
    FirestoreResilienceService& operator=(const FirestoreResilienceService&) = delete;

    // Once per process, at the end of start-up: state enabled, the link followed from then on (when
    // the engine has one), ServerClock following the database, then the network switched on.
    QCoro::Task<> start();

    // The link to follow from start() on, when the database's engine is not itself the one that
    // talks to the server (a cache in front of it); without one the engine's own link, if it has one.
    void followConnection(std::shared_ptr<firestore::ConnectionStateSource> link) { link_ = std::move(link); }

    // Listenable; only this service sets it.
    ValueNotifier<FirestoreConnectionState>& connectionState() { return state_; }

    // Whether the fault injector drives the connection: what the injector's switch answers, and
    // false when none is given (the injector is off in this build).
    bool isEnabled() const;
    void setFaultInjectorSwitch(std::function<bool()> injectorEnabled);

private:
    firestore::Firestore db_;
    ValueNotifier<FirestoreConnectionState> state_{FirestoreConnectionState{}};
    std::function<bool()> injectorEnabled_;
    bool started_ = false;
    std::shared_ptr<firestore::ConnectionStateSource> link_;
    std::optional<int> linkObserver_;
};

}  // namespace vrex
