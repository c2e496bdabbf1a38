#pragma once

#include "platform/auth/AuthCredential.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace vrex {

// Google sign-in for an installed desktop app: the OAuth 2.0 authorization code flow in the
// desktop's browser, guarded by PKCE (S256) and a state value; the code is exchanged for tokens
// here and handed back as a Google credential for the sign-in service. The browser session is run
// by the host (MacNative::webAuth); the redirect comes back to a loopback address on a free port
// (RFC 8252), which the host listens on.
class MacGoogleAuth {
public:
    // Runs the host's browser session: (authorization URL, callback scheme) → the callback URL the
    // browser was sent to, or none when the session ended without one.
    using BrowserSession = std::function<QCoro::Task<std::optional<QString>>(QString url, QString scheme)>;

    struct Options {
        QString clientId;
        QUrl authorizationEndpoint;
        QUrl tokenEndpoint;
        BrowserSession browser;  // default: MacNative::webAuth with the texts in the app's language
        // The redirect; default: http://127.0.0.1:<a free port>/oauth2redirect.
        std::optional<QUrl> redirectUri;
    };

    static constexpr int kVerifierLength = 48;
    static constexpr int kStateLength = 12;
    static constexpr std::chrono::seconds kTokenTimeout{30};

    // The options of the installed backend (backend::ServiceEndpoints::current()) with the host's
    // browser session; throws AuthConfigurationFailure when no backend is installed.
    static Options defaultOptions();

    // The credential, or none when the person cancelled or denied access; fails with an
    // AuthFailure, or an error it does not recognise.
    static QCoro::Task<std::optional<auth::AuthCredential>> credential();
    static QCoro::Task<std::optional<auth::AuthCredential>> credential(Options options);

    // `length` characters drawn uniformly by a secure generator from the 66 unreserved characters
    // of RFC 3986.
    static QString randomString(int length);
    // SHA-256 of the verifier, Base64 URL-safe, without "=".
    static QString challengeFor(const QString& verifier);
    // Google's reversed-client-id scheme for installed apps.
    static QString redirectScheme(const QString& clientId);
    // The authorization request: response_type, client_id, redirect_uri, scope, code_challenge,
    // code_challenge_method, state, prompt, in this order, form-encoded ("+" for a space).
    static QUrl authorizationUrl(const Options& options, const QString& challenge, const QString& redirectUri,
                                 const QString& state);
};

}  // namespace vrex
