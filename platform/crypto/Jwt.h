#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

namespace vrex::crypto {

// JSON Web Tokens signed with HMAC-SHA256 ("HS256"): the ID tokens of the embedded identity
// provider and of the embedded sign-in service. Only HS256 is produced or accepted.
QString signJwt(const QJsonObject& claims, const QByteArray& key);

// What a token must satisfy besides its signature.
struct JwtCheck {
    QString issuer;    // "iss" must equal it
    QString audience;  // "aud" must equal it (or, as a list, contain it)
    QDateTime now;     // "exp" must lie after it; "iat" and "nbf" not after it
    std::chrono::seconds leeway{0};
};

struct JwtVerdict {
    std::optional<QJsonObject> claims;  // set when the token passed every check
    QString failure;                    // otherwise why not (never holds key material)
    bool ok() const { return claims.has_value(); }
};

JwtVerdict verifyJwt(const QString& token, const QByteArray& key, const JwtCheck& check);

// Seconds since the epoch, as JWT time claims hold them.
qint64 jwtTime(const QDateTime& time);

}  // namespace vrex::crypto
