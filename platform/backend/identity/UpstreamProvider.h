#pragma once

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex::backend {

// A person as an outside OpenID Connect provider vouched for them, its ID token checked.
struct UpstreamIdentity {
    QString issuer;   // the provider's "iss"
    QString subject;  // its "sub": with the issuer, the person's lasting id
    QString name;     // may be empty
    QString email;    // may be empty
    bool emailVerified = false;  // only the provider's own "email_verified": true counts
};

// What the app's browser request carried, passed on to the provider unchanged where OAuth allows
// it: the provider sends its code straight to the app's loopback redirect (RFC 8252), and the app
// hands that code to our token endpoint, which exchanges it with the client secret the server
// keeps. The app's PKCE challenge is the provider's too, so the code is bound to the app's
// verifier end to end.
struct UpstreamAuthorization {
    QUrl redirectUri;   // the app's loopback redirect
    QString state;      // the app's state, back to the app unchanged
    QString challenge;  // the app's S256 challenge
    QString nonce;      // ours, fresh for this request; the ID token must carry it
};

struct UpstreamExchange {
    std::optional<UpstreamIdentity> identity;  // none when refused
    QString refusal;  // why, for the log (never a token, code or secret)
    bool unavailable = false;  // the provider could not be reached or answered out of turn
};

// An outside provider the server's sign-in page hands people to (OpenID Connect, code flow).
class UpstreamProvider {
public:
    virtual ~UpstreamProvider() = default;

    // Its name as the sign-in page shows it ("Continue with <name>").
    virtual QString displayName() const = 0;

    // Where the browser goes for this request; none when the provider's configuration cannot be
    // read just now (its discovery document is unreachable).
    virtual QCoro::Task<std::optional<QUrl>> authorizationUrl(UpstreamAuthorization request) = 0;

    // Exchanges the provider's code at its token endpoint (with the verifier the app sent and the
    // client secret) and checks the ID token it answers: issuer, audience, authorised party,
    // expiry, issue time and `expectedNonce`.
    virtual QCoro::Task<UpstreamExchange> exchange(QString code, QString verifier, QUrl redirectUri,
                                                   QString expectedNonce) = 0;
};

}  // namespace vrex::backend
