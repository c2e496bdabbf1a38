#pragma once

#include "platform/auth/AccountStore.h"
#include "platform/auth/AuthCredential.h"
#include "platform/auth/AuthEngine.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace vrex::auth {

// A provider whose ID tokens the sign-in service accepts as credentials: tokens signed (HS256)
// with `key`, issued by `issuer` for `audience` (the OAuth client id).
struct TrustedProvider {
    QString providerId;
    QByteArray key;
    QString issuer;
    QString audience;
};

struct AccountServiceOptions {
    QByteArray tokenKey;  // signs the service's own ID tokens
    QString projectId;    // the audience of the service's ID tokens
    QList<TrustedProvider> providers;
    std::chrono::seconds recentLoginWindow{std::chrono::minutes(5)};
    std::chrono::seconds idTokenLifetime{std::chrono::hours(1)};
};

// What the sign-in service does with accounts, whoever keeps its sessions: the app's embedded
// engine (one session) and vrex-server's token routes (refresh tokens) both run it over their
// store. Provider credentials are checked (signature, issuer, audience, expiry) before anything
// else happens. Blocking as its store is; failures are `AuthException`s.
class AccountService {
public:
    struct ProviderIdentity {
        QString providerId;
        QString uid;
        std::optional<QString> email;
        bool emailVerified = false;
        std::optional<QString> displayName;
        std::optional<QString> photoURL;
    };

    AccountService(AccountServiceOptions options, std::shared_ptr<AccountStore> store);

    ProviderIdentity verifyCredential(const AuthCredential& credential) const;

    // The account of the credential's identity, created at its first sign-in. Two sign-ins of a
    // new identity at once (two servers) end with one account: the later finds the earlier's.
    SignInResult signIn(const AuthCredential& credential);
    // Throws "user-not-found" or "user-disabled" unless the account can be used.
    AccountStore::Account activeAccount(const QString& uid) const;
    // The credential must be one of the account's own identities.
    SignInResult reauthenticate(const QString& uid, const AuthCredential& credential);
    SignInResult link(const QString& uid, const AuthCredential& credential);
    UserRecord updateProfile(const QString& uid, const ProfileUpdate& update);
    // `authTime`: when the user last proved who they are; it must lie in the recent-login window.
    void deleteUser(const QString& uid, const QDateTime& authTime);

    IdToken mint(const UserRecord& user, const QDateTime& authTime) const;
    // The claims of an ID token this service issued, while it is valid and its account usable.
    std::optional<QJsonObject> verifyIdToken(const QString& token) const;
    QString tokenIssuer() const;

    std::optional<UserRecord> user(const QString& uid) const;
    bool setDisabled(const QString& uid, bool disabled);

    const AccountServiceOptions& options() const { return options_; }
    AccountStore& store() const { return *store_; }

private:
    SignInResult signInExisting(AccountStore::Account account, const ProviderIdentity& identity);
    void save(const AccountStore::Account& account);

    AccountServiceOptions options_;
    std::shared_ptr<AccountStore> store_;
};

}  // namespace vrex::auth
