#pragma once

#include "platform/auth/AuthEngine.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace vrex::auth {

struct RemoteAuthOptions {
    QUrl baseUrl;    // vrex-server's ("https://vrex.gym.example"); its token routes lie under /v1/auth/
    QString folder;  // where the session (the refresh token and the last record) is kept, owner-only
    std::chrono::seconds idTokenRefreshMargin{std::chrono::minutes(5)};
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(20)};
    // What an https:// server must prove; none: Qt's default configuration (the system's certificates).
    std::optional<QSslConfiguration> tls;
};

// The sign-in service of vrex-server, reached over its token routes: what the embedded engine
// does in-process, done by the server. The session outlives the run as a refresh token in the
// service's folder (owner-only: it signs the user in); the user's record is kept beside it, so a
// start without the network still knows who is signed in. A call that gets no answer fails
// "network-request-failed"; the server's failures arrive with their codes.
class RemoteAuthEngine final : public AuthEngine {
public:
    // Reads the kept session; nullptr (with the reason in `error`) when the folder cannot be made.
    static std::unique_ptr<RemoteAuthEngine> open(RemoteAuthOptions options, QString* error = nullptr);

    std::optional<UserRecord> restoreSession() override;
    QCoro::Task<SignInResult> signInWithCredential(AuthCredential credential) override;
    QCoro::Task<SignInResult> signInWithProvider(OAuthProvider provider) override;
    QCoro::Task<> signOut() override;
    QCoro::Task<SignInResult> reauthenticate(QString uid, AuthCredential credential) override;
    QCoro::Task<SignInResult> link(QString uid, AuthCredential credential) override;
    QCoro::Task<SignInResult> linkWithProvider(QString uid, OAuthProvider provider) override;
    QCoro::Task<UserRecord> reload(QString uid) override;
    QCoro::Task<UserRecord> updateProfile(QString uid, ProfileUpdate update) override;
    QCoro::Task<> deleteUser(QString uid) override;
    QCoro::Task<IdToken> idToken(QString uid, bool forceRefresh) override;
    QCoro::Task<> revokeTokenWithAuthorizationCode(QString authorizationCode) override;

private:
    struct Session {
        QString uid;
        QString refreshToken;
        UserRecord user;
    };

    explicit RemoteAuthEngine(RemoteAuthOptions options);

    // One call of the token routes: its JSON answer, or the AuthException its failure carries.
    QCoro::Task<QJsonObject> call(QByteArray verb, QString path, QJsonObject body, QString idToken);
    // The session of `uid`; throws unless `uid` holds it.
    const Session& sessionOf(const QString& uid) const;
    // An ID token of the session, refreshed when it is about to expire.
    QCoro::Task<QString> currentIdToken(QString uid, bool forceRefresh);
    // Takes a tokens answer: the new ID token, and the refresh token and record when it has them.
    SignInResult take(const QJsonObject& answer);
    void keep(std::optional<Session> session);

    RemoteAuthOptions options_;
    QNetworkAccessManager network_;
    std::optional<Session> session_;
    std::optional<IdToken> token_;
};

}  // namespace vrex::auth
