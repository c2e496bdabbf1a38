#pragma once

#include "platform/backend/http/RouteHandler.h"
#include "platform/backend/identity/LocalAccounts.h"
#include "platform/backend/identity/SignInAttempts.h"
#include "platform/backend/identity/SignInFlows.h"
#include "platform/backend/identity/UpstreamProvider.h"
#include "platform/crypto/PasswordHash.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vrex::backend {

// Which sign-in page the provider shows.
enum class SignInPage {
    // The app's, on its own loopback: the person picks one of the local accounts or creates one.
    pickOrCreate,
    // vrex-server's: the person proves who they are with an e-mail address and a password (or
    // through the outside provider). No account is listed, none is made on the page.
    passwords,
};

// What the provider tells its log of: a sign-in (the text is the account's subject), a refusal
// (its kind: "wrong credentials", "locked", "upstream refused", "upstream unavailable") or a
// password set through a link. Never an address, password, code, link or token.
struct IdentityEvent {
    enum class Kind { signedIn, refused, passwordSet };
    Kind kind = Kind::refused;
    QString text;
};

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

    SignInPage page = SignInPage::pickOrCreate;
    // With `passwords`: what hashing a password costs, the failures it counts (by default in
    // memory), whether its own passwords are offered at all (else the authorization goes straight
    // to `upstream`), and the outside provider, if any.
    crypto::PasswordCost passwordCost = crypto::PasswordCost::interactive();
    std::shared_ptr<SignInAttempts> attempts;
    bool localPasswords = true;
    std::shared_ptr<UpstreamProvider> upstream;
    std::function<void(const IdentityEvent&)> onEvent;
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
// With `SignInPage::passwords` (vrex-server) the page asks an e-mail address and a password
// instead, or hands the person to the outside provider; and
//
// GET  /o/invite?token=…  an administrator's invitation: the person sets their name and password;
// GET  /o/reset?token=…   a password reset: the person sets a new password
// POST (the same)         the page's form; each link works once, until it expires.
//
// At /token a code that is not its own, while an outside provider is set, is the provider's: the
// request the page handed on is found by the verifier's challenge and the code exchanged there.
//
// Redirect URIs: http on a loopback address with a port (any port, as for installed apps), or
// the app's own scheme derived from the client id.
class IdentityProvider final : public RouteHandler {
public:
    static constexpr char kAuthorizationPath[] = "/o/oauth2/v2/auth";
    static constexpr char kTokenPath[] = "/token";
    static constexpr char kInvitationPath[] = "/o/invite";
    static constexpr char kPasswordResetPath[] = "/o/reset";
    // What a password may be (no rules of composition).
    static constexpr int kMinPasswordLength = 8;
    static constexpr int kMaxPasswordLength = 128;
    // How long the one-time links work.
    static constexpr std::chrono::seconds kInvitationLifetime{std::chrono::hours(24 * 7)};
    static constexpr std::chrono::seconds kPasswordResetLifetime{std::chrono::hours(24)};
    static constexpr int kMaxLinks = 100000;

    // Why a password cannot be taken; empty when it can.
    static QString passwordProblem(const QString& password, const QString& email);
    // A new link's secret: 32 random bytes, Base64 URL-safe; the stores keep only its SHA-256.
    static QString newLinkToken();
    // The link for `token` on the server at `base`.
    static QUrl linkUrl(const QUrl& base, SignInFlows::Kind kind, const QString& token);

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
    QCoro::Task<HttpResponse> signInWithPassword(const HttpRequest& request);
    QCoro::Task<HttpResponse> passwordForm(QString requestId, QUrl redirectUri, QString state, QString challenge,
                                           QString email, QString password);
    QCoro::Task<HttpResponse> toUpstream(QUrl redirectUri, QString state, QString challenge);
    QCoro::Task<HttpResponse> upstreamToken(QString code, QString verifier, QUrl redirectUri);
    QCoro::Task<HttpResponse> oneTimeLink(const HttpRequest& request);
    HttpResponse passwordPage(const QString& requestId, int status = 200, const QString& error = {}) const;
    void tell(IdentityEvent::Kind kind, const QString& text) const;

    QCoro::Task<HttpResponse> signInPage(QString requestId, QString error = {}, QString name = {},
                                         QString email = {}) const;
    // Back to the app with a new code for `subject`, tied to the request's redirect and challenge.
    QCoro::Task<HttpResponse> redirectWithCode(QUrl redirectUri, QString state, QString challenge, QString subject);
    bool isAllowedRedirect(const QUrl& uri) const;
    QString idTokenFor(const LocalAccounts::Account& account) const;
    // The token endpoint's answer: a new ID token for the account.
    HttpResponse idTokenAnswer(const LocalAccounts::Account& account) const;
    bool passwords() const { return options_.page == SignInPage::passwords; }

    IdentityProviderOptions options_;
    std::shared_ptr<LocalAccounts> accounts_;
    std::shared_ptr<SignInFlows> flows_;
    std::shared_ptr<SignInAttempts> attempts_;
};

}  // namespace vrex::backend
