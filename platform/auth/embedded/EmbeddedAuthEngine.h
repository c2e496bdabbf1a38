#pragma once

#include "platform/auth/AccountService.h"
#include "platform/auth/AuthEngine.h"
#include "platform/auth/embedded/JsonAccountStore.h"
#include "platform/auth/embedded/SessionFile.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace vrex::auth {

struct EmbeddedAuthOptions {
    QString folder;          // where accounts and the session are kept
    QByteArray tokenKey;     // signs this service's own ID tokens
    QString projectId;       // the audience of this service's ID tokens
    QList<TrustedProvider> providers;
    std::chrono::seconds recentLoginWindow{std::chrono::minutes(5)};
    std::chrono::seconds idTokenLifetime{std::chrono::hours(1)};
    std::chrono::seconds idTokenRefreshMargin{std::chrono::minutes(5)};
};

// The sign-in service that runs in the process: the account service over the JSON accounts, one
// persisted session, ID tokens of its own. It does not run any provider's own flow (Apple's, for
// instance): those answer "operation-not-allowed".
class EmbeddedAuthEngine final : public AuthEngine {
public:
    // Opens the service's folder; nullptr (with the reason in `error`) when it cannot be read.
    static std::unique_ptr<EmbeddedAuthEngine> open(EmbeddedAuthOptions options, QString* error = nullptr);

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

    // The service's own side, which no client reaches: reading and disabling accounts.
    std::optional<UserRecord> user(const QString& uid) const;
    bool setDisabled(const QString& uid, bool disabled);

    // The claims of an ID token that this service issued and that is still valid.
    std::optional<QJsonObject> verifyIdToken(const QString& token) const;
    QString tokenIssuer() const;

    // The next call fails with this code ("network-request-failed", "too-many-requests" …), so the
    // app's handling of such failures can be tried.
    void failNextCall(const QString& code);

private:
    explicit EmbeddedAuthEngine(EmbeddedAuthOptions options);

    void throwInjectedFailure();
    // The account of the session's user; throws unless `uid` holds the session.
    AccountStore::Account sessionAccount(const QString& uid) const;
    void startSession(const QString& uid);

    EmbeddedAuthOptions options_;
    std::shared_ptr<JsonAccountStore> store_;
    SessionFile session_;
    AccountService service_;
    std::optional<IdToken> token_;  // the session's current ID token
    std::optional<QString> injectedFailure_;
};

}  // namespace vrex::auth
