#pragma once

#include "platform/async/Completer.h"
#include "platform/backend/http/LoopbackServer.h"

#include <QByteArray>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace vrex::testing {

// The person the provider signs in at its authorization endpoint (no page: the test chooses).
struct OidcPerson {
    QString subject = QStringLiteral("248289761001");
    QString email = QStringLiteral("jane@example.org");
    QString name = QStringLiteral("Jane Doe");
    QJsonValue emailVerified = true;  // as the token writes it; undefined: left out
};

// A small OpenID Connect provider on the loopback for the tests, as a real one behaves where it
// matters: a discovery document; an authorization endpoint that sends the browser back to the
// redirect URI with a code and the state (or access_denied); a token endpoint that checks the
// client's secret, the code (used once), the redirect URI and the PKCE verifier against the
// challenge, and answers an ID token signed HS256 with a test key. The knobs make it misbehave
// the ways a provider, or someone posing as one, might.
class TestOidcProvider {
public:
    struct Knobs {
        QStringList authMethods{QStringLiteral("client_secret_basic")};  // as the discovery lists them
        std::optional<QString> discoveryIssuer;  // the discovery document names this issuer
        int discoveryStatus = 200;
        bool tokenEndpointDown = false;  // the discovery names a port where nobody listens
        int tokenStatus = 0;             // the token endpoint answers this status (and JSON) instead
        bool tokenNotJson = false;       // … or an HTML page
        bool tokenStalls = false;        // … or nothing, until release() or the provider's end
        bool denyAuthorization = false;  // the person declines: access_denied
        // The ID token's claims, when not the right ones.
        std::optional<QString> tokenIssuer;
        std::optional<QJsonValue> tokenAudience;
        std::optional<QJsonValue> tokenAzp;  // undefined: left out
        std::optional<QJsonValue> tokenNonce;  // undefined: left out
        std::optional<qint64> expiresInSeconds;  // from now; negative: already expired
        qint64 issuedInSeconds = 0;          // from now; positive: ahead
    };

    TestOidcProvider(QString clientId, QString clientSecret);
    ~TestOidcProvider();
    TestOidcProvider(const TestOidcProvider&) = delete;
    TestOidcProvider& operator=(const TestOidcProvider&) = delete;

    // Listens on a free loopback port; false when it cannot.
    bool start();
    // "http://127.0.0.1:<port>/realms/gym": an issuer with a path, as many providers have.
    QString issuer() const;
    const QString& clientId() const { return clientId_; }
    const QString& clientSecret() const { return clientSecret_; }

    OidcPerson person;
    Knobs knobs;
    // Answers the stalled token requests (with a 503).
    void release();

    int discoveryReads() const { return discoveryReads_; }
    int tokenRequests() const { return tokenRequests_; }
    // Why the token endpoint last refused (empty when it issued a token).
    const QString& lastTokenRefusal() const { return lastTokenRefusal_; }
    // The last token request as it came: its Authorization header and its form body.
    const QByteArray& lastTokenAuthorization() const { return lastTokenAuthorization_; }
    const QMap<QString, QString>& lastTokenForm() const { return lastTokenForm_; }
    // The query of the last authorization request.
    const QMap<QString, QString>& lastAuthorization() const { return lastAuthorization_; }

private:
    class Routes;
    friend class Routes;

    QString clientId_;
    QString clientSecret_;
    backend::LoopbackServer server_;
    QByteArray signingKey_;
    struct Issued {
        QString redirectUri;
        QString challenge;
        QString nonce;
        OidcPerson person;
    };
    QMap<QString, Issued> codes_;
    QList<Completer<void>> stalled_;
    int discoveryReads_ = 0;
    int tokenRequests_ = 0;
    QString lastTokenRefusal_;
    QByteArray lastTokenAuthorization_;
    QMap<QString, QString> lastTokenForm_;
    QMap<QString, QString> lastAuthorization_;
};

// The code and state (or error) an authorization endpoint's answer sends the browser back with.
struct OidcRedirect {
    int status = 0;
    QUrl location;
    QString code;
    QString state;
    QString error;
};
// Opens `authorizationUrl` as the browser would, without following where it sends the browser.
OidcRedirect openAuthorization(const QUrl& authorizationUrl);

}  // namespace vrex::testing
