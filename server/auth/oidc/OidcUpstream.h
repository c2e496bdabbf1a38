#pragma once

#include "platform/backend/identity/UpstreamProvider.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace vrex::server {

struct OidcUpstreamOptions {
    QString issuer;        // exactly as the provider writes its "iss" ("https://accounts.google.com")
    QString clientId;      // the client the gym registered with the provider
    QString clientSecret;  // its secret: sent to the token endpoint only, never logged
    QString displayName;   // "Continue with <displayName>"
    QStringList scopes = {QStringLiteral("openid"), QStringLiteral("email"), QStringLiteral("profile")};
    // Every request to the provider gives up after this long (on the process's clock).
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(10)};
    // The discovery document is read again after this long, and after a failed exchange.
    std::chrono::milliseconds discoveryLifetime{std::chrono::hours(1)};
    // How far the provider's clock may be off ours, for "exp" and "iat".
    std::chrono::seconds clockLeeway{std::chrono::minutes(1)};
};

// An OpenID Connect provider (code flow, PKCE) for the sign-in page: reads the provider's
// discovery document, builds the browser's authorization URL and exchanges codes at the token
// endpoint with the client secret. The ID token comes straight from the token endpoint over TLS
// that verified the provider, which stands for checking its signature (OpenID Connect Core
// 3.1.3.7): so the issuer and its endpoints must be https (http only on a loopback host), and
// the token's claims are checked one by one. Requests are asynchronous on the thread that made
// it; nothing here blocks.
class OidcUpstream final : public backend::UpstreamProvider, public std::enable_shared_from_this<OidcUpstream> {
public:
    // What the provider's discovery document says that is used here.
    struct Discovery {
        QUrl authorizationEndpoint;
        QUrl tokenEndpoint;
        bool secretInBody = false;  // client_secret_post: the provider takes no client_secret_basic
    };

    // Fails (nullptr, with the reason) when the options cannot work: an issuer that is no https
    // URL (or http to a loopback host), an empty client id or secret.
    static std::shared_ptr<OidcUpstream> create(OidcUpstreamOptions options, QString* error = nullptr);

    QString displayName() const override { return options_.displayName; }
    QCoro::Task<std::optional<QUrl>> authorizationUrl(backend::UpstreamAuthorization request) override;
    QCoro::Task<backend::UpstreamExchange> exchange(QString code, QString verifier, QUrl redirectUri,
                                                    QString expectedNonce) override;

    const QString& issuer() const { return options_.issuer; }

private:
    struct Answer {
        int status = 0;
        QByteArray body;
        QString failure;  // set when no answer came (network, time-out, too long)
    };

    explicit OidcUpstream(OidcUpstreamOptions options);

    // The cached discovery document, read again when it is old or was dropped; none with the reason.
    QCoro::Task<std::optional<Discovery>> discovery(QString* failure);
    QCoro::Task<Answer> send(QNetworkRequest request, QByteArray verb, QByteArray body);
    backend::UpstreamExchange checkIdToken(const QString& idToken, const QString& expectedNonce) const;

    OidcUpstreamOptions options_;
    QNetworkAccessManager network_;
    std::optional<Discovery> discovery_;
    std::int64_t discoveryReadAtMs_ = 0;
    bool discoveryFailing_ = false;  // its failure was logged
};

// Whether `url` may carry what a provider is sent or answers: https, or http to this machine.
bool isAcceptableProviderUrl(const QUrl& url);

}  // namespace vrex::server
