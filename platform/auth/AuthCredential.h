#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace vrex::auth {

// What a sign-in provider vouched for: for Google the ID token (and, when the provider gave one,
// the access token) of its OAuth flow. It is handed to the sign-in service, which checks it.
struct AuthCredential {
    QString providerId;
    QString signInMethod;
    QString idToken;
    QString accessToken;

    bool operator==(const AuthCredential&) const = default;
};

// A provider whose own flow the sign-in service runs (Apple's, for instance).
struct OAuthProvider {
    QString providerId;
    QStringList scopes;
    QMap<QString, QString> customParameters;

    void addScope(const QString& scope) { scopes.append(scope); }
};

struct GoogleAuthProvider {
    static constexpr char kProviderId[] = "google.com";
    static AuthCredential credential(const QString& idToken, const QString& accessToken = {})
    {
        return AuthCredential{QString::fromLatin1(kProviderId), QString::fromLatin1(kProviderId), idToken, accessToken};
    }
};

struct AppleAuthProvider {
    static constexpr char kProviderId[] = "apple.com";
    static OAuthProvider provider() { return OAuthProvider{QString::fromLatin1(kProviderId), {}, {}}; }
};

}  // namespace vrex::auth
