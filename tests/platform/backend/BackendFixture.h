/*
 * Runs an embedded backend inside the test process, on a temporary data folder and a manual clock,
 * and provides the client side to talk to it. A test can take the browser's way: build an
 * authorization URL with BrowserSignIn, fetch it through the HTTP client and read the request id
 * out of the page. Or it can sign a provider token with the installation's own key and hand it
 * straight to the auth service. Both ways need a started backend, which SetUp() provides and
 * start() replaces.
 */
#pragma once

#include "platform/auth/Auth.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/backend/functions/FunctionRegistry.h"
#include "platform/backend/functions/SecurityEventRecorder.h"
#include "platform/backend/http/FormData.h"
#include "platform/backend/identity/IdentityProvider.h"
#include "platform/backend/identity/Pkce.h"
#include "platform/clock/Clock.h"
#include "platform/crypto/Jwt.h"
#include "platform/crypto/SecureRandom.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace vrex::testing {

// Holds copies of what the network reply carried, so it stays valid after that reply is deleted.
struct HttpReply {
    int status = 0;
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray body;

    // HTTP header names ignore case, so "location" finds "Location". The first match wins, and a
    // missing header gives an empty array, from which location() makes an empty URL.
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
        }
        return {};
    }
    // A body that is not a JSON object gives an empty object, not an error.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QUrl location() const { return QUrl::fromEncoded(header("Location")); }
};

// A plain HTTP client, as a browser or the app would use the loopback server: redirects are
// reported, not followed.
class HttpClient {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    HttpReply get(const QUrl& url, const Headers& headers = {}) { return send("GET", url, {}, headers); }
    HttpReply head(const QUrl& url) { return send("HEAD", url, {}, {}); }
    HttpReply post(const QUrl& url, const QByteArray& body, const QByteArray& contentType, Headers headers = {})
    {
        // headers was taken by value, so the added content type does not reach the caller's list.
        headers.append({"Content-Type", contentType});
        return send("POST", url, body, headers);
    }
    HttpReply postForm(const QUrl& url, const QList<QPair<QString, QString>>& fields)
    {
        QByteArray body;
        for (const auto& [name, value] : fields) {
            // The separator goes before each field but the first, giving for example a=1&b=2.
            if (!body.isEmpty()) body += '&';
            body += backend::formField(name, value);
        }
        return post(url, body, "application/x-www-form-urlencoded");
    }

private:
    HttpReply send(const QByteArray& verb, const QUrl& url, const QByteArray& body, const Headers& headers)
    {
        QNetworkRequest request(url);
        // Qt 6 follows redirects by default. Followed, a redirect would hide its own status and
        // Location header from the test.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto& [name, value] : headers) request.setRawHeader(name, value);
        QNetworkReply* reply = verb == "HEAD" ? network_.head(request) : network_.sendCustomRequest(request, verb, body);
        // The reply makes progress only while events are processed, so the call waits by running
        // the event loop.
        runUntil([reply] { return reply->isFinished(); });
        // Without an HTTP answer, such as on a refused connection, the status attribute is missing
        // and toInt() makes it 0. Everything is read before the reply is handed to deleteLater().
        HttpReply result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->rawHeaderPairs(),
                         reply->readAll()};
        reply->deleteLater();
        return result;
    }

    QNetworkAccessManager network_;
};

// One run of the desktop's browser sign-in against the identity provider: the values the app
// makes for it and the authorization URL it opens.
struct BrowserSignIn {
    // PKCE asks for 43 to 128 characters from this alphabet; 48 fits. Each BrowserSignIn draws its
    // own verifier and state, so keep the object for the later steps of the same sign-in.
    QString verifier = crypto::randomString(48, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
    QString state = crypto::randomString(12, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
    QString redirectUri = QStringLiteral("http://127.0.0.1:53682/oauth2redirect");

    // Another challengeMethod changes only the declared name; the challenge is still computed by
    // pkceChallenge().
    QUrl authorizationUrl(const backend::ServiceEndpoints& endpoints, const QString& challengeMethod = "S256") const
    {
        // Form-encoded in the app's order, a space as "+".
        const QByteArray query = backend::formField("response_type", "code") + '&' +
                                 backend::formField("client_id", endpoints.oauthClientId) + '&' +
                                 backend::formField("redirect_uri", redirectUri) + "&scope=openid+email+profile&" +
                                 backend::formField("code_challenge", backend::pkceChallenge(verifier)) + '&' +
                                 backend::formField("code_challenge_method", challengeMethod) + '&' +
                                 backend::formField("state", state) + "&prompt=select_account";
        QUrl url = endpoints.authorizationEndpoint;
        // The query is already encoded, so StrictMode keeps QUrl from correcting it.
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
        return url;
    }
};

// The value of a query parameter of a URL (decoded).
inline QString queryValue(const QUrl& url, const QString& name)
{
    // Percent escapes are decoded but "+" is not: the scope above reads back as
    // "openid+email+profile".
    return QUrlQuery(url).queryItemValue(name, QUrl::FullyDecoded);
}

// The request id the sign-in page ties its forms to.
inline QString requestIdOf(const QByteArray& page)
{
    // Expects name and value side by side in this order. A page without such a field gives an
    // empty string.
    static const QRegularExpression pattern(QStringLiteral("name=\"request\" value=\"([^\"]+)\""));
    return pattern.match(QString::fromUtf8(page)).captured(1);
}

// An embedded backend on a fresh data folder, with time on a manual clock.
class BackendTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }

    void start(backend::ServiceSettings settings = {})
    {
        // A second call restarts the backend on the same folder. The old one has to be gone before
        // the new one opens the data, hence the reset first. A dataDir given in settings is
        // overwritten.
        backend.reset();
        settings.dataDir = dir.path();
        backend = std::make_unique<backend::EmbeddedBackend>(settings);
        QString error;
        ASSERT_TRUE(backend->start(&error)) << error.toStdString();
    }

    const backend::ServiceEndpoints& endpoints() const { return backend->endpoints(); }

    // The installation's identity provider key, as the data folder holds it.
    QByteArray identityKey() const
    {
        QFile file(dir.filePath("identity/signing.key"));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // An ID token as the identity provider would sign it, with claims changed at will.
    QString providerToken(QJsonObject changes = {}) const
    {
        // The scoped manual clock answers here, so a token is valid for an hour (3600 seconds) of
        // test time, and moving the clock ages it.
        const QDateTime now = clock::Clock::current().now();
        QJsonObject claims{{"iss", backend->baseUrl().toString()},
                           {"aud", endpoints().oauthClientId},
                           {"sub", "100000000000000000001"},
                           {"email", "jana@example.com"},
                           {"name", "Jana"},
                           {"iat", crypto::jwtTime(now)},
                           {"exp", crypto::jwtTime(now) + 3600}};
        // Insert replaces a claim of the same name, so changes win over the defaults.
        for (auto it = changes.begin(); it != changes.end(); ++it) claims.insert(it.key(), it.value());
        return crypto::signJwt(claims, identityKey());
    }

    // Signs in without the browser pages. Only the subject varies: two subjects still share the
    // address and name from providerToken().
    auth::User signInDirectly(const QString& subject = "100000000000000000001")
    {
        return awaitTask(backend->auth().signInWithCredential(
                             auth::GoogleAuthProvider::credential(providerToken({{"sub", subject}}))))
            .user;
    }

    // Declared before the backend so that it is destroyed after it, and the folder exists as long
    // as the backend runs. For the same reason clock precedes scopedClock.
    vrex::testing::TemporaryDir dir;
    clock::ManualClock clock;
    clock::ScopedClock scopedClock{clock};
    std::unique_ptr<backend::EmbeddedBackend> backend;
    HttpClient http;
};

}  // namespace vrex::testing
