#include "core/network/presence/PresenceService.h"

#include "platform/async/Completer.h"
#include "platform/async/Stream.h"
#include "platform/async/Timeout.h"
#include "platform/auth/Auth.h"
#include "platform/clock/Clock.h"

namespace vrex {

using firestore::FieldValue;
using firestore::ValueMap;
using scopes::AppLifecycleState;

// Shared with the coroutines and timers, so a write still under way cannot outlive what it uses.
struct PresenceService::State {
    firestore::Firestore db;
    // The sign-in client while it lives: a write or a heartbeat may come after it is gone.
    std::weak_ptr<auth::Auth> auth;
    StreamSubscription authSubscription;
    clock::TimerHandle heartbeat;
    std::optional<QString> held;
    bool started = false;
    // The sign-in stream first repeats the current user while listen() runs; start() handles that one.
    bool skippingReplay = false;
    // Writes under way, and who waits for there to be none.
    int writing = 0;
    std::vector<Completer<void>> settledWaiters;
};

namespace {

using State = PresenceService::State;

// Who is signed in now; nobody once the sign-in client is gone.
std::optional<auth::User> presenceSignedInUser(const State& state)
{
    const std::shared_ptr<auth::Auth> client = state.auth.lock();
    return client ? client->currentUser() : std::nullopt;
}

QCoro::Task<> setPresence(std::shared_ptr<State> state, QString uid, bool online)
{
    // A user who is no longer signed in may not be written (the rules would refuse it anyway).
    const std::optional<auth::User> current = presenceSignedInUser(*state);
    if (!current || current->uid() != uid) co_return;
    ++state->writing;
    try {
        const ValueMap fields{{QStringLiteral("isOnline"), online},
                              {QStringLiteral("lastSeenAt"), FieldValue::serverTimestamp()}};
        QCoro::Task<> write = state->db.doc(QStringLiteral("users/") + uid).update(fields);
        co_await withTimeout(std::move(write), PresenceService::kWriteWait);
    } catch (...) {
        // Best effort: a missing profile, a refusal or an offline client (the write stays queued and
        // goes out later; the caller has waited long enough) leaves it to the next try.
    }
    if (--state->writing == 0) {
        for (const Completer<void>& waiter : std::exchange(state->settledWaiters, {})) waiter.complete();
    }
}

void ensureHeartbeat(const std::shared_ptr<State>& state)
{
    if (!state->held || state->heartbeat.isActive()) return;
    std::weak_ptr<State> weak = state;
    state->heartbeat = clock::Clock::current().periodic(PresenceService::kHeartbeat, [weak] {
        auto s = weak.lock();
        if (s && s->held) setPresence(s, *s->held, true);
    });
}

QCoro::Task<> handleAuthState(std::shared_ptr<State> state, std::optional<QString> uid)
{
    if (state->held && state->held != uid) co_await setPresence(state, *state->held, false);
    state->held = uid;
    state->heartbeat.cancel();
    if (uid) {
        co_await setPresence(state, *uid, true);
        ensureHeartbeat(state);
    }
}

std::optional<QString> uidOf(const std::optional<auth::User>& user)
{
    if (!user) return std::nullopt;
    return user->uid();
}

}  // namespace

PresenceService& PresenceService::instance()
{
    // A process that starts the app again installs new clients: the service over the old ones
    // follows a sign-in client that is gone and keeps its database, so it makes way for one over
    // the new clients (a write of it still under way ends on its own). The sign-in client is told
    // by its lifetime, not its address: a new one may sit where the old one was.
    static PresenceService* service = nullptr;
    firestore::Firestore db = firestore::Firestore::instance();
    auth::Auth& auth = auth::Auth::instance();
    if (!service || service->state_->auth.lock().get() != &auth || service->state_->db.engine() != db.engine()) {
        delete service;
        service = new PresenceService(std::move(db), auth);
    }
    return *service;
}

PresenceService::PresenceService(firestore::Firestore db, auth::Auth& auth) : state_(std::make_shared<State>())
{
    state_->db = std::move(db);
    state_->auth = auth.lifetime();
}

PresenceService::~PresenceService()
{
    state_->authSubscription.cancel();
    state_->heartbeat.cancel();
}

QCoro::Task<> PresenceService::start()
{
    auto state = state_;
    if (state->started) co_return;
    std::optional<QString> uid;
    {
        const std::shared_ptr<auth::Auth> client = state->auth.lock();
        if (!client) co_return;  // nobody can sign in any more
        state->started = true;
        std::weak_ptr<State> weak = state;
        state->skippingReplay = true;
        state->authSubscription = client->authStateChanges().listen([weak](const std::optional<auth::User>& user) {
            auto s = weak.lock();
            if (!s || s->skippingReplay) return;
            handleAuthState(s, uidOf(user));
        });
        state->skippingReplay = false;
        uid = uidOf(client->currentUser());
    }
    co_await handleAuthState(state, uid);
}

QCoro::Task<> PresenceService::stop()
{
    auto state = state_;
    state->heartbeat.cancel();
    state->authSubscription.cancel();
    state->started = false;
    const std::optional<QString> held = std::exchange(state->held, std::nullopt);
    if (held) co_await setPresence(state, *held, false);
}

QCoro::Task<> PresenceService::onLifecycleStateChanged(scopes::AppLifecycleState lifecycle)
{
    auto state = state_;
    if (!state->held) co_return;
    switch (lifecycle) {
    case AppLifecycleState::resumed:
        ensureHeartbeat(state);
        co_await setPresence(state, *state->held, true);
        break;
    case AppLifecycleState::inactive:
    case AppLifecycleState::paused:
    case AppLifecycleState::detached:
        state->heartbeat.cancel();
        co_await setPresence(state, *state->held, false);
        break;
    case AppLifecycleState::hidden:
        break;
    }
}

QCoro::Task<> PresenceService::beforeSignOut()
{
    auto state = state_;
    if (!state->held) co_return;
    // The uid stays held: the sign-out event forgets it, and a sign-out that fails leaves the user
    // offline only until the next resume restarts the heartbeat.
    state->heartbeat.cancel();
    co_await setPresence(state, *state->held, false);
}

QCoro::Task<> PresenceService::settled()
{
    auto state = state_;
    if (state->writing == 0) co_return;
    const Completer<void> settled;
    state->settledWaiters.push_back(settled);
    co_await settled.future();
}

std::optional<QString> PresenceService::heldUid() const
{
    return state_->held;
}

bool PresenceService::isStarted() const
{
    return state_->started;
}

bool PresenceService::isHeartbeatRunning() const
{
    return state_->heartbeat.isActive();
}

}  // namespace vrex
