/*
 * Turns the sign-in part of the settings into a provider object. makeUpstream first asks whether
 * an issuer is set, then has readClientSecret fetch the secret, and hands both with the remaining
 * options to OidcUpstream::create. A failure at either step comes back as a null pointer with its
 * reason in the caller's error string.
 */
#include "server/settings/SignInProvider.h"

#include "platform/fs/OwnerOnlyFiles.h"
#include "server/auth/oidc/OidcUpstream.h"

#include <QFile>

namespace vrex::server {

namespace {

// A secret's file holds the secret and perhaps a line end; nothing else is sent.
constexpr qint64 kMaxSecretFileBytes = 4096;

std::optional<QString> readClientSecret(const ServerSettings& settings, QString* error)
{
    // A secret from the environment wins, and the file is then not looked at, so a bad path or
    // mode there causes no error.
    if (!settings.signInClientSecret.isEmpty()) return settings.signInClientSecret;
    const QString& path = settings.signInClientSecretFile;
    if (!fs::isOwnerOnly(path)) {
        if (error) *error = QStringLiteral("the client secret file %1 may be opened by others besides its owner; make it "
                                           "owner-only (chmod 600)").arg(path);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read the client secret file %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Reads one byte past the limit so that an oversized file is refused, not silently cut.
    // Trimming comes first: "abc" with a line end passes, while "abc", a line end and "def" still
    // holds a newline and fails.
    const QString secret = QString::fromUtf8(file.read(kMaxSecretFileBytes + 1)).trimmed();
    if (secret.isEmpty() || secret.size() > kMaxSecretFileBytes || secret.contains(QLatin1Char('\n'))) {
        if (error) *error = QStringLiteral("the client secret file %1 must hold the secret on one line").arg(path);
        return std::nullopt;
    }
    return secret;
}

}  // namespace

std::shared_ptr<backend::UpstreamProvider> makeUpstream(const ServerSettings& settings, QString* error)
{
    // Cleared first so that a null result with an empty error can only mean that no issuer is set,
    // whatever the string held before.
    if (error) error->clear();
    if (!settings.hasSignInProvider()) return nullptr;
    const std::optional<QString> secret = readClientSecret(settings, error);
    if (!secret) return nullptr;
    OidcUpstreamOptions options;
    options.issuer = settings.signInIssuer;
    options.clientId = settings.signInClientId;
    options.clientSecret = *secret;
    options.displayName = settings.signInProviderName;
    // An empty list leaves the scopes that OidcUpstreamOptions starts with.
    if (!settings.signInScopes.isEmpty()) options.scopes = settings.signInScopes;
    return OidcUpstream::create(std::move(options), error);
}

}  // namespace vrex::server
