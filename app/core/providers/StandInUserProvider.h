#pragma once

// A stand-in for the user records of the accounts feature, which is not built yet. It carries the
// name and shape that feature gives it, limited to the fields the shared widgets read, and answers
// "no record" for every id. The accounts feature replaces this file with its own AppUser and
// userByIdProvider (following users/{uid} through its user repository).
#include "platform/async/Stream.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <optional>

namespace vrex {

// Accounts: a user's record, as far as the clickable avatar reads it.
struct AppUser {
    // The avatar photo; may be empty.
    QString photoUrl;
    // The supporter tier the record carries, both handed to supportTierForUser.
    std::optional<qint64> supportTierCents;
    std::optional<QString> supportTierId;

    bool operator==(const AppUser&) const = default;
};

// Accounts: the record of a user by id, none while it does not exist (stand-in: never found).
inline const auto userByIdProvider = providers::StreamProviderFamily<std::optional<AppUser>, QString>(
    "userByIdProvider", providers::AutoDispose,
    [](providers::Ref&, const QString&) { return Stream<std::optional<AppUser>>::value(std::nullopt); });

}  // namespace vrex
