#pragma once

#include "platform/backend/http/RouteHandler.h"
#include "platform/backend/identity/LocalAccounts.h"
#include "platform/backend/identity/SignInFlows.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace vrex::backend {

struct IdentityProviderOptions {
    QString folder;          // its accounts file lives here
    QByteArray signingKey;   // signs its ID tokens (HS256); the sign-in service checks them with it
    QString issuer;          // the "iss" of its ID tokens
    QString clientId;        // the one OAuth client it serves, the "aud" of its ID tokens
    QString clientName = QStringLiteral("Vrex");
    std::chrono::seconds requestLifetime{std::chrono::minutes(10)};
    std::chrono::seconds codeLifetime{std::chrono::minutes(5)};
    std::chrono::seconds idTokenLifetime{std::chrono::hours(1)};
    // The people it knows; by default the JSON file in `folder`.
    std::shared_ptr<LocalAccounts> accounts;
    // Its pending requests and codes; by default in memory.
    std::shared_ptr<SignInFlows> flows;
};

// The embedded OAuth 2.0 identity provider for installed applications, on the loopback server:
//
// GET  /o/oauth2/v2/auth  the authorization endpoint: checks the client and the redirect URI, then
//                         shows the sign-in page where the person picks or creates a local account
//                         (PKCE with S256 is required);
// POST /o/oauth2/v2/auth  the page's forms: redirects to the redirect URI with a code and the
//                         state, or with error=access_denied when the person cancels;
// POST /token             exchanges a code (single use, short-lived) and its PKCE verifier for
//                         an ID token signed with the installation's key.
//
// Redirect URIs: http on a loopback address with a port (any port, as for installed apps), or
// the app's own scheme derived from the client id.
class IdentityProvider final : public RouteHandler {
public:
    static constexpr char kAuthorizationPath[] = "/o/oauth2/v2/auth";
    static constexpr char kTokenPath[] = "/token";

    // Opens the accounts; nullptr with the reason in `error` when they cannot be read.
    static std::shared_ptr<IdentityProvider> open(IdentityProviderOptions options, QString* error = nullptr);

    // The custom scheme of the app's redirect: the client id's reversed-domain form.
    static QString redirectSchemeFor(const QString& clientId);

    bool accepts(const HttpRequest& request) const override;
    QCoro::Task<HttpResponse> respond(HttpRequest request) override;

    LocalAccounts& accounts() const { return *accounts_; }

private:
    explicit IdentityProvider(IdentityProviderOptions options);

    QCoro::Task<HttpResponse> route(const HttpRequest& request);
    QCoro::Task<HttpResponse> authorize(const HttpRequest& request);
    QCoro::Task<HttpResponse> choose(const HttpRequest& request);
    QCoro::Task<HttpResponse> token(const HttpRequest& request);

    QCoro::Task<HttpResponse> signInPage(QString requestId, QString error = {}, QString name = {},
                                         QString email = {}) const;
    // Back to the app with a new code for `subject`, tied to the request's redirect and challenge.
    QCoro::Task<HttpResponse> redirectWithCode(QUrl redirectUri, QString state, QString challenge, QString subject);
    bool isAllowedRedirect(const QUrl& uri) const;
    QString idTokenFor(const LocalAccounts::Account& account) const;

    IdentityProviderOptions options_;
    std::shared_ptr<LocalAccounts> accounts_;
    std::shared_ptr<SignInFlows> flows_;
};

}  // namespace vrex::backend
