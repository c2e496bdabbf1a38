/*
 * Maps the two sign-in kinds to their texts, and a provider id back to its kind. The lookup
 * compares against providerIdOf itself, so both directions stay in step.
 */
#include "features/accounts/domain/AuthProviderKind.h"

#include "platform/auth/AuthCredential.h"

namespace vrex {

QString providerIdOf(AuthProviderKind kind)
{
    // Whatever is not google takes the Apple branch, here and in the two functions below, so a
    // third kind needs its own case in each.
    return kind == AuthProviderKind::google ? QString::fromLatin1(auth::GoogleAuthProvider::kProviderId)
                                            : QString::fromLatin1(auth::AppleAuthProvider::kProviderId);
}

QString nameOf(AuthProviderKind kind)
{
    return kind == AuthProviderKind::google ? QStringLiteral("google") : QStringLiteral("apple");
}

QString displayNameOf(AuthProviderKind kind)
{
    return kind == AuthProviderKind::google ? QStringLiteral("Google") : QStringLiteral("Apple");
}

QString toString(AuthProviderKind kind) { return QStringLiteral("AuthProviderKind.") + nameOf(kind); }

std::optional<AuthProviderKind> authProviderKindFromId(const QString& providerId)
{
    // The comparison is exact and case-sensitive: "google.com" gives google, "Google.com" gives
    // none.
    for (const AuthProviderKind kind : kAuthProviderKinds) {
        if (providerIdOf(kind) == providerId) return kind;
    }
    return std::nullopt;
}

}  // namespace vrex
