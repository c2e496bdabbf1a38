#pragma once

#include "platform/auth/AccountService.h"
#include "platform/backend/http/RouteHandler.h"
#include "platform/backend/identity/LocalAccounts.h"
#include "platform/backend/identity/SignInAttempts.h"
#include "platform/backend/identity/SignInFlows.h"
#include "platform/postgres/PgSchema.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <mutex>
#include <optional>
#include <vector>

namespace vrex::server {

class TokenService;

struct ServerAccountsOptions {
    QString database;  // libpq connection string
    QString dataDir;   // holds auth/token.key, the key that signs the service's ID tokens
    QString projectId;
    QList<auth::TrustedProvider> providers;  // whose ID tokens sign people in
    QStringList ownerAccountEmails;          // verified addresses of the owner accounts
    std::chrono::seconds idTokenLifetime{std::chrono::hours(1)};
    std::chrono::seconds recentLoginWindow{std::chrono::minutes(5)};
    std::chrono::seconds refreshTokenLifetime{std::chrono::hours(24 * 60)};
};

// vrex-server's accounts, assembled: the sign-in service's users and refresh tokens and the
// identity provider's people in PostgreSQL, each on a connection of its own, and the token
// service's routes over them.
class ServerAccounts : public std::enable_shared_from_this<ServerAccounts> {
public:
    // The tables these accounts need (`vrex-server --init` creates them).
    static std::vector<postgres::PgSchemaPart> schemaParts();

    // Reads (or makes) the key that signs the service's ID tokens, auth/token.key in `dataDir`;
    // none with the reason when it cannot.
    static std::optional<QByteArray> loadTokenKey(const QString& dataDir, QString* error);

    // Reads (or makes) the signing key; nullptr with the reason when it cannot. Connects on first use.
    static std::shared_ptr<ServerAccounts> open(ServerAccountsOptions options, QString* error = nullptr);

    std::shared_ptr<backend::RouteHandler> tokenRoutes() const { return routes_; }
    // For `IdentityProviderOptions::accounts` and `::flows`: every server's identity provider
    // then knows the same people and the same sign-ins in progress.
    std::shared_ptr<backend::LocalAccounts> identityAccounts() const { return people_; }
    std::shared_ptr<backend::SignInFlows> signInFlows() const { return flows_; }
    // For `IdentityProviderOptions::attempts`: a lock holds on every server.
    std::shared_ptr<backend::SignInAttempts> signInAttempts() const { return attempts_; }
    // The uid an ID token of this service proves, its account read to be sure it still may sign
    // in: a short blocking read, meant for a connection's first message, not for every request.
    // None when the token does not prove one; throws CannotTell when the accounts cannot be read
    // (a database away is not a refused token).
    std::optional<QString> verifiedUid(const QString& idToken) const;
    struct CannotTell : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // The same on a worker thread, for a caller that can await it.
    QCoro::Task<std::optional<QString>> verifiedUidAsync(QString idToken) const;
    // Whether `uid` is an owner account (its verified address is one of the setting's). An
    // account's address never changes, so the answer is kept: it is known without a read for
    // every uid `verifiedUid` proved, and read once (blocking) for any other.
    bool isOwnerAccount(const QString& uid) const;

    TokenService& tokenService() const { return *tokens_; }

private:
    ServerAccounts() = default;

    std::shared_ptr<auth::AccountService> service_;
    std::shared_ptr<TokenService> tokens_;
    std::shared_ptr<backend::RouteHandler> routes_;
    std::shared_ptr<backend::LocalAccounts> people_;
    std::shared_ptr<backend::SignInFlows> flows_;
    std::shared_ptr<backend::SignInAttempts> attempts_;
    QStringList owners_;
    mutable std::mutex ownersMutex_;
    mutable QHash<QString, bool> ownerOf_;
};

}  // namespace vrex::server
