/*
 * Gives the sign-in tests a provider that issues signed ID tokens, a recorder for user streams and
 * a way to compare the code of a thrown AuthException. What trust() hands to a service matches
 * what credential() signs with, as long as the fields stay unchanged in between. Tokens take their
 * times from the current clock, so a test that controls expiry must have its own clock in place
 * first.
 */
#pragma once

#include "platform/auth/Auth.h"
#include "platform/auth/embedded/EmbeddedAuthEngine.h"
#include "platform/clock/Clock.h"
#include "platform/crypto/Jwt.h"
#include "platform/crypto/SecureRandom.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vrex::testing {

// Signs ID tokens as a provider the sign-in service trusts would.
struct TestProvider {
    QString providerId;
    QString issuer;
    QString audience;
    // Drawn anew for each provider, so two with equal ids, issuers and audiences still sign
    // differently unless a test copies the key.
    QByteArray key = crypto::randomBytes(32);

    auth::TrustedProvider trust() const { return auth::TrustedProvider{providerId, key, issuer, audience}; }

    QString idToken(const QString& subject, const QString& email, const QString& name, qint64 lifetimeSeconds = 3600) const
    {
        const QDateTime now = clock::Clock::current().now();
        // The random jti keeps two tokens apart even when user and second are the same.
        return crypto::signJwt(QJsonObject{{"iss", issuer},
                                           {"aud", audience},
                                           {"sub", subject},
                                           {"email", email},
                                           {"email_verified", true},
                                           {"name", name},
                                           {"iat", crypto::jwtTime(now)},
                                           {"exp", crypto::jwtTime(now) + lifetimeSeconds},
                                           {"jti", crypto::randomToken(16)}},
                               key);
    }

    auth::AuthCredential credential(const QString& subject, const QString& email = "jana@example.com",
                                    const QString& name = "Jana") const
    {
        return auth::AuthCredential{providerId, providerId, idToken(subject, email, name), {}};
    }
};

// What a user stream delivered: a uid per event, "none" when signed out.
struct UserEvents {
    std::vector<std::string> events;
    StreamSubscription subscription;

    void follow(const Stream<std::optional<auth::User>>& stream)
    {
        // The callback holds a pointer to this object, so it must stay where it is while the
        // subscription lasts.
        subscription = stream.listen([this](const std::optional<auth::User>& user) {
            events.push_back(user ? user->uid().toStdString() : std::string("none"));
        });
    }
};

// The code of the AuthException a call throws, or "" when it throws none.
template <typename F>
std::string authErrorCode(F&& call)
{
    // Only AuthException is turned into a code; other exceptions go on to the test.
    try {
        call();
    } catch (const auth::AuthException& e) {
        return e.code().toStdString();
    }
    return {};
}

}  // namespace vrex::testing
