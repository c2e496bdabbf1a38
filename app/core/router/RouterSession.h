#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/providers/Providers.h"
#include "platform/router/RouteState.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vrex {

// What the redirect decides on, read fresh for every location.
struct RedirectFacts {
    // The sign-in state is not known yet (loading without a value), or a session rescue runs.
    bool loading = false;
    // The location's path, without its query.
    QString path;
    bool signedIn = false;
    bool onboardingSeen = false;
    // The trust notice, or analytics consent, is still to be given.
    bool trustPending = false;
    // The whole location: path and query.
    QString fullLocation;
    bool welcomePending = false;
};

// Decides, for every location the router is about to show, whether to show it or go elsewhere:
// the splash page while the sign-in state is unknown, onboarding or sign-in while nobody is signed
// in, the trust notice and the welcome guide while they are pending, back to the remembered target
// after them, and finally the guards other parts add. It is also the notifier that makes the router
// run the redirect again. One per provider container (routerSessionProvider).
class RouterSession : public ChangeNotifier {
public:
    // A guard takes a location path and answers another location, or none to let it through.
    using Guard = std::function<std::optional<QString>(const QString& path)>;

    // ref: the reference of the provider that owns the session; through it the session reads the
    // sign-in state and the preferences, and listens to the sign-in state for as long as it lives.
    explicit RouterSession(providers::Ref ref);
    ~RouterSession() override;

    // A session for the provider's build, disposed with it.
    static std::shared_ptr<RouterSession> create(providers::Ref& ref);

    // The router's redirect.
    std::optional<QString> redirect(const router::RouteState& state);
    void addGuard(Guard guard);

    // Stops listening (the session rescue flag) and drops the listeners.
    void dispose();

    // The decision without the guards, free of side effects (the rules in order; the first that
    // applies decides).
    static std::optional<QString> resolveRedirect(const RedirectFacts& facts);

    // The remembered target a finished sign-in may go to: a reference with no scheme and no host,
    // whose path starts with "/" and is not an auth page (nor a way to reach another host: no
    // backslash, no doubled leading slash, no dot segments, also when percent-decoded; at most
    // 2048 characters); the reference as text, with its query and fragment. None otherwise.
    static std::optional<QString> safeTarget(const QString& value);

private:
    RedirectFacts factsFor(const router::RouteState& state) const;

    providers::Ref ref_;
    std::vector<Guard> guards_;
    ListenerHandle rescueListener_;
};

// The container's router session; disposing the provider disposes the session.
inline const auto routerSessionProvider = providers::Provider<std::shared_ptr<RouterSession>>(
    "routerSessionProvider", [](providers::Ref& ref) { return RouterSession::create(ref); });

}  // namespace vrex
