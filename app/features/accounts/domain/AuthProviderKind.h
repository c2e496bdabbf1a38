#pragma once

#include <QString>

#include <optional>

namespace vrex {

// The two sign-in providers, in this order. Each carries the sign-in service's provider id; its
// name ("google", "apple") keys the analytics event "sign_in".
enum class AuthProviderKind { google, apple };

inline constexpr AuthProviderKind kAuthProviderKinds[] = {AuthProviderKind::google, AuthProviderKind::apple};

// The sign-in service's provider id: "google.com" or "apple.com".
QString providerIdOf(AuthProviderKind kind);
// "google" or "apple".
QString nameOf(AuthProviderKind kind);
// "Google" or "Apple", as the screens show the provider (not translated).
QString displayNameOf(AuthProviderKind kind);
// "AuthProviderKind." followed by the name.
QString toString(AuthProviderKind kind);
// The first kind, in order, whose provider id equals the text; none when no kind does.
std::optional<AuthProviderKind> authProviderKindFromId(const QString& providerId);

}  // namespace vrex
