/*
 * Holds at most one request to keep the display on and matches it to a process-wide switch.
 * enable() records the wish and asks the backend; the answer arrives through a callback, possibly
 * much later, and is checked against the wish as it then stands. The shared state therefore keeps
 * the wish, the outstanding request and the granted cookie apart, and disable() can only end a
 * request whose cookie has arrived.
 */
#include "core/training/KeepAwake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusMessage>

namespace vrex {

namespace {

const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kKeepAwakeReason = QStringLiteral("Training timer running");

class ScreenSaverKeepAwakeBackend final : public KeepAwakeBackend {
public:
    void inhibit(const QString& reason, std::function<void(std::optional<Cookie>)> done) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            done(std::nullopt);
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService,
                                                           QStringLiteral("Inhibit"));
        call << QCoreApplication::applicationName() << reason;
        // The application object owns the watcher because nothing here waits for the reply; the
        // handler releases it with deleteLater, as it runs inside the watcher's own signal.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                             const QDBusPendingReply<uint> reply = *finished;
                             finished->deleteLater();
                             if (reply.isError()) {
                                 done(std::nullopt);
                             } else {
                                 done(Cookie(reply.value()));
                             }
                         });
    }

    void uninhibit(Cookie cookie) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return;
        QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService,
                                                           QStringLiteral("UnInhibit"));
        call << uint(cookie);
        bus.asyncCall(call);
    }
};

struct KeepAwakeState {
    std::shared_ptr<KeepAwakeBackend> backend;
    bool wanted = false;
    bool pending = false;
    std::optional<KeepAwakeBackend::Cookie> cookie;
    // Replies of a replaced backend are dropped by their generation.
    int generation = 0;
};

KeepAwakeState& keepAwakeState()
{
    static KeepAwakeState state;
    return state;
}

KeepAwakeBackend& keepAwakeBackend()
{
    KeepAwakeState& state = keepAwakeState();
    // Made on first use, and again after setBackend(nullptr) has emptied the slot.
    if (!state.backend) state.backend = makeScreenSaverKeepAwakeBackend();
    return *state.backend;
}

void requestKeepAwake()
{
    KeepAwakeState& state = keepAwakeState();
    // Enable, disable, enable before the reply sends one request: the second enable stops here,
    // and the reply finds wanted true and keeps its cookie.
    if (state.cookie || state.pending) return;
    // Set before the call because the backend may answer inside it, as it does without a session
    // bus; set afterwards, it would stay true and block later requests.
    state.pending = true;
    const int generation = state.generation;
    keepAwakeBackend().inhibit(kKeepAwakeReason, [generation](std::optional<KeepAwakeBackend::Cookie> cookie) {
        KeepAwakeState& now = keepAwakeState();
        if (generation != now.generation) return;
        now.pending = false;
        // A refusal leaves wanted true but holds no cookie, so the next enable() asks again.
        if (!cookie) return;
        // Switched off while the request was on its way: end it at once.
        if (now.wanted) {
            now.cookie = cookie;
        } else {
            keepAwakeBackend().uninhibit(*cookie);
        }
    });
}

}  // namespace

std::shared_ptr<KeepAwakeBackend> makeScreenSaverKeepAwakeBackend()
{
    return std::make_shared<ScreenSaverKeepAwakeBackend>();
}

void KeepAwake::enable()
{
    keepAwakeState().wanted = true;
    requestKeepAwake();
}

void KeepAwake::disable()
{
    KeepAwakeState& state = keepAwakeState();
    state.wanted = false;
    if (state.cookie) {
        const KeepAwakeBackend::Cookie cookie = *state.cookie;
        // Cleared before the call, so a second disable() finds no cookie and ends nothing twice.
        state.cookie.reset();
        keepAwakeBackend().uninhibit(cookie);
    }
}

bool KeepAwake::isEnabled() { return keepAwakeState().wanted; }

void KeepAwake::setBackend(std::shared_ptr<KeepAwakeBackend> backend)
{
    KeepAwakeState& state = keepAwakeState();
    if (state.cookie && state.backend) state.backend->uninhibit(*state.cookie);
    state.cookie.reset();
    state.pending = false;
    // The wish is not carried over: the new backend is asked for nothing until enable() is called
    // again.
    state.wanted = false;
    ++state.generation;
    state.backend = std::move(backend);
}

}  // namespace vrex
