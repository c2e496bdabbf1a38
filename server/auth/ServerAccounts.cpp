/*
 * Builds the account stores and token service a server process shares, then answers whose ID token
 * this is and whether a uid is an owner. `open` loads the signing key first and wires the objects
 * around it. `verifiedUid` has the service check a token and records the owner answer on the way,
 * so `isOwnerAccount` usually finds it in `ownerOf_` and reads the account only for a uid not yet
 * seen. That map is shared between threads and guarded by `ownersMutex_`.
 */
#include "server/auth/ServerAccounts.h"

#include "platform/async/Worker.h"
#include "platform/auth/AuthException.h"
#include "platform/auth/OwnerAccounts.h"
#include "platform/auth/postgres/AuthSchema.h"
#include "platform/auth/postgres/PgAccountStore.h"
#include "platform/auth/postgres/PgRefreshTokens.h"
#include "platform/backend/identity/postgres/PgLocalAccounts.h"
#include "platform/backend/identity/postgres/PgSignInAttempts.h"
#include "platform/backend/identity/postgres/PgSignInFlows.h"
#include "platform/crypto/SecretKeyFile.h"
#include "server/auth/TokenRoutes.h"
#include "server/auth/TokenService.h"
#include "server/auth/UsedIdTokens.h"

#include <QDir>

namespace vrex::server {

namespace {

constexpr int kServerTokenKeyBytes = 32;

}  // namespace

// `--init` creates tables from this list, so a store added in `open` with tables of its own needs
// its part here too.
std::vector<postgres::PgSchemaPart> ServerAccounts::schemaParts()
{
    return {auth::authSchemaPart(), UsedIdTokens::schemaPart(), backend::identitySchemaPart()};
}

std::optional<QByteArray> ServerAccounts::loadTokenKey(const QString& dataDir, QString* error)
{
    // The same file as the embedded backend's, so a data folder signs with one key whichever serves it.
    return crypto::SecretKeyFile::loadOrCreate(QDir(dataDir).filePath(QStringLiteral("auth/token.key")),
                                               kServerTokenKeyBytes, error);
}

std::shared_ptr<ServerAccounts> ServerAccounts::open(ServerAccountsOptions options, QString* error)
{
    // The key comes first: without it nothing is built, and `error` holds what `loadTokenKey`
    // reported.
    const auto tokenKey = loadTokenKey(options.dataDir, error);
    if (!tokenKey) return nullptr;

    // The constructor is private, which rules out `make_shared`; the shared pointer is also what
    // lets `verifiedUidAsync` call `shared_from_this`.
    std::shared_ptr<ServerAccounts> accounts(new ServerAccounts);
    const auto authConnection = std::make_shared<auth::GuardedPgConnection>(options.database);
    accounts->service_ = std::make_shared<auth::AccountService>(
        auth::AccountServiceOptions{*tokenKey, options.projectId, options.providers, options.recentLoginWindow,
                                    options.idTokenLifetime},
        std::make_shared<auth::PgAccountStore>(authConnection));
    accounts->tokens_ = std::make_shared<TokenService>(
        accounts->service_, std::make_shared<auth::PgRefreshTokens>(authConnection), options.refreshTokenLifetime,
        std::make_shared<UsedIdTokens>(authConnection));
    accounts->routes_ = std::make_shared<TokenRoutes>(accounts->tokens_);
    // A second connection to the same database, so the three identity stores do not share one with
    // the account, refresh token and used-token stores above.
    const auto identityConnection = std::make_shared<auth::GuardedPgConnection>(options.database);
    accounts->people_ = std::make_shared<backend::PgLocalAccounts>(identityConnection);
    accounts->flows_ = std::make_shared<backend::PgSignInFlows>(identityConnection);
    accounts->attempts_ = std::make_shared<backend::PgSignInAttempts>(identityConnection);
    accounts->owners_ = options.ownerAccountEmails;
    return accounts;
}

std::optional<QString> ServerAccounts::verifiedUid(const QString& idToken) const
{
    // Two outcomes stay apart here: an empty result means the token proves nobody, while an
    // `AuthException` becomes `CannotTell`, so a caller does not turn people away because the
    // database is out of reach.
    try {
        const auto claims = service_->verifyIdToken(idToken);
        if (!claims) return std::nullopt;
        const QString uid = claims->value(QStringLiteral("sub")).toString();
        // The token's address and its verification are the account's, which never change.
        const bool owner = claims->value(QStringLiteral("email_verified")).toBool() &&
                           auth::OwnerAccounts::isOwner(claims->value(QStringLiteral("email")).toString(), owners_);
        // Locked only after the token is checked, so a slow account read does not hold up other
        // threads asking about owners.
        const std::lock_guard lock(ownersMutex_);
        ownerOf_.insert(uid, owner);
        return uid;
    } catch (const auth::AuthException& e) {
        throw CannotTell(e.what());
    }
}

QCoro::Task<std::optional<QString>> ServerAccounts::verifiedUidAsync(QString idToken) const
{
    // The accounts outlive the job: the caller keeps them while it awaits.
    auto job = [self = shared_from_this(), idToken] { return self->verifiedUid(idToken); };
    co_return co_await runOnWorker(std::move(job));
}

bool ServerAccounts::isOwnerAccount(const QString& uid) const
{
    {
        // The lock ends with this block, before the blocking read below. Two threads may then both
        // read the same uid, which is harmless: they insert the same answer.
        const std::lock_guard lock(ownersMutex_);
        const auto known = ownerOf_.constFind(uid);
        if (known != ownerOf_.constEnd()) return *known;
    }
    std::optional<auth::UserRecord> record;
    try {
        record = service_->user(uid);
    } catch (const auth::AuthException&) {
        return false;  // unknown for now: not kept, asked again next time
    }
    // A missing account is not kept either, so an account that appears later under this uid is
    // looked up afresh.
    if (!record) return false;
    const bool owner = record->email && record->emailVerified && auth::OwnerAccounts::isOwner(*record->email, owners_);
    const std::lock_guard lock(ownersMutex_);
    ownerOf_.insert(uid, owner);
    return owner;
}

}  // namespace vrex::server
