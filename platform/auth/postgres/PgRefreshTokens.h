#pragma once

#include "platform/auth/postgres/GuardedPgConnection.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace vrex::auth {

// vrex-server's sign-in sessions: one refresh token per signed-in app, kept as its SHA-256 only
// (a copy of the table signs nobody in), valid until it expires, is revoked, or its account is
// deleted. Blocking like PgAccountStore, on the same connection.
class PgRefreshTokens {
public:
    struct Session {
        QString uid;
        QDateTime authTime;  // when the user last proved who they are
    };

    explicit PgRefreshTokens(std::shared_ptr<GuardedPgConnection> connection) : connection_(std::move(connection)) {}

    // A new token for `uid`, valid for `lifetime` from now.
    QString issue(const QString& uid, const QDateTime& authTime, std::chrono::seconds lifetime);
    // The session of a token that was issued, has not expired and was not revoked.
    std::optional<Session> find(const QString& token) const;
    void revoke(const QString& token);

private:
    std::shared_ptr<GuardedPgConnection> connection_;
};

}  // namespace vrex::auth
