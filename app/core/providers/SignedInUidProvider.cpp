/*
 * Reduces the sign-in client's user stream to a uid that is sent on only when it differs from the
 * last one; signedInUidOf then flattens the provider's async value for callers.
 */
#include "core/providers/SignedInUidProvider.h"

#include "platform/auth/Auth.h"

namespace vrex {

const providers::StreamProvider<std::optional<QString>> signedInUidProvider(
    "signedInUidProvider", [](providers::Ref&) {
        return auth::Auth::instance()
            .authStateChanges()
            .map([](const std::optional<auth::User>& user) -> std::optional<QString> {
                if (!user) return std::nullopt;
                return user->uid();
            })
            .distinct();
    });

std::optional<QString> signedInUidOf(const providers::AsyncValue<std::optional<QString>>& value)
{
    // Null when no value is held; that case and a held "nobody signed in" both come back as none.
    const std::optional<QString>* uid = value.valueOrNull();
    return uid ? *uid : std::nullopt;
}

}  // namespace vrex
