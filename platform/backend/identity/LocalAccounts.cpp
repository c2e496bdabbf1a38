/*
 * Default answers for stores without passwords or outside people: each finishes without suspending
 * and reports none or false, so such stores needn't override them.
 */
#include "platform/backend/identity/LocalAccounts.h"

namespace vrex::backend {

QCoro::Task<std::optional<LocalAccounts::PasswordAccount>> LocalAccounts::passwordAccount(QString) const
{
    co_return std::nullopt;
}

QCoro::Task<bool> LocalAccounts::setPassword(QString, QByteArray, QString)
{
    co_return false;
}

QCoro::Task<std::optional<LocalAccounts::Account>> LocalAccounts::upstreamAccount(UpstreamPerson)
{
    co_return std::nullopt;
}

}  // namespace vrex::backend
