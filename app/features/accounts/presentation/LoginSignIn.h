#pragma once

#include "features/accounts/domain/AuthProviderKind.h"
#include "features/accounts/presentation/AccountExistsDialog.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/auth/AuthCredential.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace vrex::l10n {
class AppLocalizations;
}
namespace vrex::preferences {
class PreferencesStore;
}

namespace vrex {

class AuthRepository;
class SecurityEventReporter;

// The flags the router reads after a sign-in to show the trust disclaimer and the welcome guide:
// "trust_disclaimer_pending" = pending and not "trust_disclaimer_dismissed", then "welcome_pending"
// = pending and not "welcome_dismissed" (an absent flag is false). Both keys are written on every
// call. A write that does not reach the disk still holds in memory for this run.
QCoro::Task<> setSessionNotices(std::shared_ptr<preferences::PreferencesStore> store, bool pending);

// The sign-in screen's sign-in: one at a time, a start while one runs is ignored.
//
// A run marks the pending flags before it signs in and clears them again when the person cancels or
// it fails; a successful sign-in leaves them to the router, which reacts to the new sign-in state
// (the run never navigates). Every failure but the account-exists one counts towards the security
// report and shows one error note. When the account already signs in with the other provider, the
// run offers to continue with that one and, when the person agrees, signs in with it linking the
// credential that failed; the dialog and that second sign-in belong to the same run, so nothing else
// can start meanwhile. Once the screen is gone the run touches nothing of it.
class LoginSignIn {
public:
    // What the screen lends the run; asked only while the screen is shown.
    struct Screen {
        std::function<std::shared_ptr<AuthRepository>()> repository;
        std::function<std::shared_ptr<preferences::PreferencesStore>()> preferences;
        std::function<std::shared_ptr<const l10n::AppLocalizations>()> strings;
        // The account-exists dialog: true to sign in with the offered provider.
        std::function<QCoro::Task<bool>(AccountLinkOffer offer)> offerAccountLink;
        // An error note at the bottom of the window.
        std::function<void(const QString& text)> showError;
    };

    explicit LoginSignIn(Screen screen, SecurityEventReporter* reporter = nullptr);  // null: the process's
    // The screen is gone: a run still going finishes without it.
    ~LoginSignIn();
    LoginSignIn(const LoginSignIn&) = delete;
    LoginSignIn& operator=(const LoginSignIn&) = delete;

    // The provider of the sign-in in progress (none while idle, and while the account-exists dialog
    // asks); busy for the whole run.
    std::optional<AuthProviderKind> running() const;
    bool busy() const;
    // Every change of running() or busy().
    ListenerHandle addListener(std::function<void()> listener);

    // Runs one sign-in, unless one already runs; completes when the run has ended. Never fails.
    QCoro::Task<> signIn(AuthProviderKind kind, std::optional<auth::AuthCredential> pendingCredential = std::nullopt);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace vrex
