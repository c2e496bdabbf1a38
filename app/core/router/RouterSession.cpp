/*
 * Gathers the sign-in state, the rescue flag and stored preferences into facts, and turns them
 * into a redirect for each location. A change of sign-in state or rescue flag notifies the
 * listeners, which makes the router ask again. Preference changes do not notify; they count at the
 * next redirect.
 */
#include "core/router/RouterSession.h"

#include "core/config/SharedPrefsProvider.h"
#include "core/router/AuthPages.h"
#include "core/router/RouterHooks.h"
#include "core/account/AccountProviders.h"

namespace vrex {

namespace {

using AuthState = providers::AsyncValue<std::optional<AppUser>>;

// A reload that still holds an earlier value does not count as loading, so a refresh does not
// throw the user back to the splash page.
bool isLoading(const AuthState& state) { return state.isLoading() && !state.hasValue(); }

// Gives none both for a state without a value and for a known signed-out user; isLoading tells the
// two apart.
std::optional<QString> uidOf(const AuthState& state)
{
    const auto* user = state.valueOrNull();
    if (!user || !*user) return std::nullopt;
    return (*user)->uid;
}

}  // namespace

RouterSession::RouterSession(providers::Ref ref) : ref_(std::move(ref)) {}

RouterSession::~RouterSession() = default;

std::shared_ptr<RouterSession> RouterSession::create(providers::Ref& ref)
{
    auto session = std::make_shared<RouterSession>(ref);
    // The callbacks hold the session weakly, so a registered listener does not keep it alive.
    const std::weak_ptr<RouterSession> weak = session;
    // Run the redirect again when the signed-in uid or the loading flag changes; a missing
    // previous state counts as loading. The listen ends with the provider's build.
    ref.listen(authStateProvider, [weak](const std::optional<AuthState>& previous, const AuthState& next) {
        const bool wasLoading = !previous || isLoading(*previous);
        const std::optional<QString> previousUid = previous ? uidOf(*previous) : std::nullopt;
        // A new user object with the same uid, such as an edited profile, stops here and causes no
        // redirect.
        if (wasLoading == isLoading(next) && previousUid == uidOf(next)) return;
        if (auto s = weak.lock()) s->notifyListeners();
    });
    session->rescueListener_ = RouterHooks::sessionRescueActive().addListener([weak] {
        if (auto s = weak.lock()) s->notifyListeners();
    });
    ref.onDispose([weak] {
        if (auto s = weak.lock()) s->dispose();
    });
    return session;
}

void RouterSession::dispose()
{
    // Removed before the base is disposed, so a later flag change cannot notify through a disposed
    // session.
    rescueListener_.remove();
    ChangeNotifier::dispose();
}

void RouterSession::addGuard(Guard guard) { guards_.push_back(std::move(guard)); }

RedirectFacts RouterSession::factsFor(const router::RouteState& state) const
{
    const AuthState auth = ref_.read(authStateProvider);
    const std::shared_ptr<PreferencesStore> prefs = ref_.read(preferencesProvider);
    RedirectFacts facts;
    facts.loading = isLoading(auth) || RouterHooks::sessionRescueActive().value();
    facts.signedIn = uidOf(auth).has_value();
    facts.path = state.matchedLocation.isEmpty() ? state.uri.path : state.matchedLocation;
    facts.fullLocation = state.uri.toString();
    facts.onboardingSeen = prefs->getBool(QStringLiteral("onboarding_seen")).value_or(false);
    // Consent must be stored as true: a missing or false value keeps this pending.
    facts.trustPending = prefs->getBool(QStringLiteral("trust_disclaimer_pending")).value_or(false) ||
                         prefs->getBool(QStringLiteral("analytics_consent_v1")) != std::optional<bool>(true);
    facts.welcomePending = prefs->getBool(QStringLiteral("welcome_pending")).value_or(false);
    return facts;
}

std::optional<QString> RouterSession::redirect(const router::RouteState& state)
{
    const RedirectFacts facts = factsFor(state);
    if (auto decided = resolveRedirect(facts)) return decided;
    // Auth pages skip the guards, so a guard cannot divert someone who is still signing in.
    if (isAuthPage(facts.path)) return std::nullopt;
    for (const Guard& guard : guards_) {
        if (auto elsewhere = guard(facts.path)) return elsewhere;
    }
    return std::nullopt;
}

}  // namespace vrex
