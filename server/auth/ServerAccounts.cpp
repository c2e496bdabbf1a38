#include "server/auth/ServerAccounts.h"

#include "platform/auth/AuthException.h"
#include "platform/auth/postgres/AuthSchema.h"
#include "platform/auth/postgres/PgAccountStore.h"
#include "platform/auth/postgres/PgRefreshTokens.h"
#include "platform/backend/identity/postgres/PgLocalAccounts.h"
#include "platform/backend/identity/postgres/PgSignInFlows.h"
#include "platform/crypto/SecretKeyFile.h"
#include "server/auth/TokenRoutes.h"
#include "server/auth/TokenService.h"

#include <QDir>

namespace vrex::server {

namespace {

constexpr int kServerTokenKeyBytes = 32;

}  // namespace

std::vector<postgres::PgSchemaPart> ServerAccounts::schemaParts()
{
    return {auth::authSchemaPart(), backend::identitySchemaPart()};
}

std::shared_ptr<ServerAccounts> ServerAccounts::open(ServerAccountsOptions options, QString* error)
{
    // The same file as the embedded backend's, so a data folder signs with one key whichever serves it.
    const auto tokenKey = crypto::SecretKeyFile::loadOrCreate(QDir(options.dataDir).filePath(QStringLiteral("auth/token.key")),
                                                              kServerTokenKeyBytes, error);
    if (!tokenKey) return nullptr;

    std::shared_ptr<ServerAccounts> accounts(new ServerAccounts);
    const auto authConnection = std::make_shared<auth::GuardedPgConnection>(options.database);
    accounts->service_ = std::make_shared<auth::AccountService>(
        auth::AccountServiceOptions{*tokenKey, options.projectId, options.providers, options.recentLoginWindow,
                                    options.idTokenLifetime},
        std::make_shared<auth::PgAccountStore>(authConnection));
    accounts->tokens_ = std::make_shared<TokenService>(
        accounts->service_, std::make_shared<auth::PgRefreshTokens>(authConnection), options.refreshTokenLifetime);
    accounts->routes_ = std::make_shared<TokenRoutes>(accounts->tokens_);
    const auto identityConnection = std::make_shared<auth::GuardedPgConnection>(options.database);
    accounts->people_ = std::make_shared<backend::PgLocalAccounts>(identityConnection);
    accounts->flows_ = std::make_shared<backend::PgSignInFlows>(identityConnection);
    return accounts;
}

std::optional<QString> ServerAccounts::verifiedUid(const QString& idToken) const
{
    try {
        const auto claims = service_->verifyIdToken(idToken);
        if (!claims) return std::nullopt;
        return claims->value(QStringLiteral("sub")).toString();
    } catch (const auth::AuthException&) {
        return std::nullopt;  // the accounts cannot be read: nobody is proven
    }
}

}  // namespace vrex::server
