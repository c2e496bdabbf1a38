/*
 * Runs a sign-in as a coroutine that can outlast the object that started it. LoginSignIn and the
 * running coroutine share one State through a shared_ptr; the destructor marks it as gone, and the
 * run checks that mark before it calls back to the screen. loginRun lets in one run at a time and
 * fetches the services, then loginAttempt raises the notice flags, signs in and sorts the outcome.
 * An accepted account-link offer makes loginAttempt call itself within the same busy period.
 */
#include "features/accounts/presentation/LoginSignIn.h"

#include "app/l10n/AppLocalizations.h"
#include "core/services/SecurityEventReporter.h"
#include "core/utils/ErrorText.h"
#include "features/accounts/data/AuthRepository.h"
#include "features/accounts/domain/AuthFailure.h"
#include "features/accounts/domain/AuthFailureMessage.h"
#include "platform/preferences/PreferencesStore.h"

namespace vrex {

namespace {

namespace loginNoticeKeys {
const QString trustPending = QStringLiteral("trust_disclaimer_pending");
const QString trustDismissed = QStringLiteral("trust_disclaimer_dismissed");
const QString welcomePending = QStringLiteral("welcome_pending");
const QString welcomeDismissed = QStringLiteral("welcome_dismissed");
}  // namespace loginNoticeKeys

// Store and key come by value so the coroutine owns them while the write is pending. Exceptions
// other than PreferencesWriteError pass to the awaiting caller.
QCoro::Task<> writeLoginNotice(std::shared_ptr<preferences::PreferencesStore> store, QString key, bool value)
{
    try {
        co_await store->setBool(key, value);
    } catch (const preferences::PreferencesWriteError&) {
        // The value holds in memory for this run, which is what the router reads.
    }
}

}  // namespace

QCoro::Task<> setSessionNotices(std::shared_ptr<preferences::PreferencesStore> store, bool pending)
{
    if (!store) co_return;
    namespace keys = loginNoticeKeys;
    // A dismissed notice is not raised again: with pending true and the dismissed key absent the
    // flag becomes true, with that key true it becomes false. With pending false both flags come
    // out false.
    const bool trust = pending && !store->getBool(keys::trustDismissed).value_or(false);
    const bool welcome = pending && !store->getBool(keys::welcomeDismissed).value_or(false);
    // Both are in memory before the first wait, in this order.
    auto trustWrite = writeLoginNotice(store, keys::trustPending, trust);
    auto welcomeWrite = writeLoginNotice(store, keys::welcomePending, welcome);
    // QCoro tasks start when called, so both writes are already under way here; the waits only let
    // them finish.
    co_await trustWrite;
    co_await welcomeWrite;
}

struct LoginSignIn::State {
    Screen screen;
    SecurityEventReporter* reporter = nullptr;
    std::optional<AuthProviderKind> running;
    bool busy = false;
    bool screenGone = false;
    ChangeNotifier changes;

    // Notifies only on a real change, and not once the screen is gone, when the notifier has been
    // disposed.
    void setRunning(std::optional<AuthProviderKind> kind)
    {
        if (screenGone || running == kind) return;
        running = kind;
        changes.notifyListeners();
    }
    void showError(const QString& text) const
    {
        if (!screenGone && screen.showError) screen.showError(text);
    }
    std::shared_ptr<const l10n::AppLocalizations> strings() const
    {
        return !screenGone && screen.strings ? screen.strings() : nullptr;
    }
};

namespace {

// What the run needs of the session, taken once when it starts: the screen may go meanwhile.
struct LoginSignInServices {
    std::shared_ptr<AuthRepository> repository;
    std::shared_ptr<preferences::PreferencesStore> preferences;
};

// One sign-in attempt of a run: the flags, the sign-in, and what its outcome asks for. The
// account-exists case continues, with the person's consent, as another attempt of the same run.
QCoro::Task<> loginAttempt(std::shared_ptr<LoginSignIn::State> state, LoginSignInServices services,
                           AuthProviderKind kind, std::optional<auth::AuthCredential> pendingCredential)
{
    state->setRunning(kind);
    // Done before the sign-in, so the flags are in place when the router reacts to the new state.
    co_await setSessionNotices(services.preferences, true);

    std::optional<AppUser> user;
    // co_await is not allowed inside a catch handler, so the exception is kept and sorted out
    // after the flags are cleared.
    std::exception_ptr error;
    try {
        if (!services.repository) throw AuthConfigurationFailure(QStringLiteral("No sign-in service"));
        auto signingIn = services.repository->signIn(kind, std::move(pendingCredential));
        user = co_await signingIn;
    } catch (...) {
        error = std::current_exception();
    }

    if (!error) {
        if (user) state->reporter->recordLoginSuccess();
        else co_await setSessionNotices(services.preferences, false);  // cancelled
        co_return;
    }

    co_await setSessionNotices(services.preferences, false);
    std::optional<AccountLinkOffer> offer;
    std::optional<auth::AuthCredential> credentialToLink;
    try {
        // Rethrown to sort it by type. Handlers are tried in order, so account-exists stands first
        // and stays out of the failure report and the error note.
        std::rethrow_exception(error);
    } catch (const AuthAccountExistsFailure& failure) {
        offer = accountLinkOfferFor(failure);
        credentialToLink = failure.pendingCredential;
    } catch (const AuthFailure& failure) {
        const bool highSignal = failure.kind() == AuthFailure::Kind::tooManyRequests ||
                                failure.kind() == AuthFailure::Kind::userDisabled;
        state->reporter->recordLoginFailure(failure.typeName(), highSignal);
        if (const auto strings = state->strings()) state->showError(authFailureMessage(*strings, failure));
    } catch (...) {
        state->reporter->recordLoginFailure(errorTypeName(error), false);
        if (const auto strings = state->strings()) state->showError(strings->authErrorUnknown());
    }
    if (!offer || state->screenGone || !state->screen.offerAccountLink) co_return;

    // No provider shows as running while the dialog asks, but busy stays true, so loginRun still
    // turns away a second start.
    state->setRunning(std::nullopt);
    bool confirmed = false;
    try {
        auto asking = state->screen.offerAccountLink(*offer);
        confirmed = co_await asking;
    } catch (...) {
        confirmed = false;  // a dialog that could not be shown answers nothing
    }
    if (!confirmed || state->screenGone) co_return;
    // The nested attempt raises the flags cleared above again; running goes from the first
    // provider to none to the offered one.
    auto linking = loginAttempt(state, services, offer->kind, std::move(credentialToLink));
    co_await linking;
}

QCoro::Task<> loginRun(std::shared_ptr<LoginSignIn::State> state, AuthProviderKind kind,
                       std::optional<auth::AuthCredential> pendingCredential)
{
    // Nothing suspends between this check and setting busy, so two starts in a row cannot both
    // pass.
    if (state->busy || state->screenGone) co_return;
    state->busy = true;
    state->changes.notifyListeners();

    LoginSignInServices services;
    std::exception_ptr unavailable;
    try {
        if (state->screen.repository) services.repository = state->screen.repository();
        if (state->screen.preferences) services.preferences = state->screen.preferences();
    } catch (...) {
        unavailable = std::current_exception();
    }
    if (unavailable) {
        // The session could not give its sign-in service: a failure like any other unknown one.
        state->reporter->recordLoginFailure(errorTypeName(unavailable), false);
        if (const auto strings = state->strings()) state->showError(strings->authErrorUnknown());
    } else {
        try {
            auto attempt = loginAttempt(state, services, kind, std::move(pendingCredential));
            co_await attempt;
        } catch (...) {
            // Every outcome was handled inside; nothing else can reach the screen.
        }
    }

    // busy is cleared even when the screen is gone. running is reset directly instead of through
    // setRunning, so listeners hear of both changes in one notification.
    state->busy = false;
    if (state->screenGone) co_return;
    state->running.reset();
    state->changes.notifyListeners();
}

}  // namespace

LoginSignIn::LoginSignIn(Screen screen, SecurityEventReporter* reporter) : state_(std::make_shared<State>())
{
    state_->screen = std::move(screen);
    // The reporter is not owned and must outlive the run, which may still report after the screen
    // is gone.
    state_->reporter = reporter ? reporter : &SecurityEventReporter::instance();
}

LoginSignIn::~LoginSignIn()
{
    // A run still going keeps the State alive. Emptying the callbacks releases what they captured.
    state_->screenGone = true;
    state_->screen = Screen();
    state_->changes.dispose();
}

std::optional<AuthProviderKind> LoginSignIn::running() const
{
    return state_->running;
}

bool LoginSignIn::busy() const
{
    return state_->busy;
}

ListenerHandle LoginSignIn::addListener(std::function<void()> listener)
{
    return state_->changes.addListener(std::move(listener));
}

QCoro::Task<> LoginSignIn::signIn(AuthProviderKind kind, std::optional<auth::AuthCredential> pendingCredential)
{
    // Hands over the shared state, not this, so the task does not depend on this object's
    // lifetime.
    return loginRun(state_, kind, std::move(pendingCredential));
}

}  // namespace vrex
