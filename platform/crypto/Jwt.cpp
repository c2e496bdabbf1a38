/*
 * Builds and checks three-part HS256 tokens. Signing encodes header and claims, joins them with a
 * dot and appends the MAC over exactly that text. Verifying splits the text again and works from
 * the outside in: shape, algorithm, signature, then the claims, which are decoded only once the
 * MAC matches. The first check that fails ends the verification, so their order decides which
 * reason the caller sees.
 */
#include "platform/crypto/Jwt.h"

#include "platform/crypto/ConstantTime.h"
#include "platform/crypto/SecureRandom.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>

namespace vrex::crypto {

namespace {

QByteArray encodePart(const QJsonObject& object)
{
    return base64Url(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<QJsonObject> decodePart(const QByteArray& part)
{
    const auto bytes = fromBase64Url(part);
    if (!bytes) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

QByteArray signature(const QByteArray& signingInput, const QByteArray& key)
{
    return QMessageAuthenticationCode::hash(signingInput, key, QCryptographicHash::Sha256);
}

bool audienceMatches(const QJsonValue& aud, const QString& audience)
{
    if (aud.isString()) return aud.toString() == audience;
    if (aud.isArray()) {
        const QJsonArray list = aud.toArray();
        return std::any_of(list.begin(), list.end(), [&](const QJsonValue& v) { return v.toString() == audience; });
    }
    // An "aud" that is absent or neither a string nor a list matches nothing.
    return false;
}

JwtVerdict refused(const char* why)
{
    return JwtVerdict{std::nullopt, QString::fromLatin1(why)};
}

}  // namespace

qint64 jwtTime(const QDateTime& time)
{
    return time.toSecsSinceEpoch();
}

QString signJwt(const QJsonObject& claims, const QByteArray& key)
{
    const QJsonObject header{{QStringLiteral("alg"), QStringLiteral("HS256")}, {QStringLiteral("typ"), QStringLiteral("JWT")}};
    const QByteArray signingInput = encodePart(header) + '.' + encodePart(claims);
    return QString::fromLatin1(signingInput + '.' + base64Url(signature(signingInput, key)));
}

JwtVerdict verifyJwt(const QString& token, const QByteArray& key, const JwtCheck& check)
{
    const QByteArray text = token.toLatin1();
    const QList<QByteArray> parts = text.split('.');
    if (parts.size() != 3 || token.size() != text.size()) return refused("malformed token");

    const auto header = decodePart(parts[0]);
    if (!header) return refused("malformed token");
    // Accepting any other algorithm (above all "none") would let a token choose how it is checked.
    if (header->value(QStringLiteral("alg")).toString() != QLatin1String("HS256")) {
        return refused("unsupported algorithm");
    }

    const auto sent = fromBase64Url(parts[2]);
    // The MAC is recomputed over the parts as received, not over re-encoded JSON, so a token from
    // a signer with other key order or spacing still verifies.
    if (!sent || !constantTimeEquals(*sent, signature(parts[0] + '.' + parts[1], key))) {
        return refused("bad signature");
    }

    const auto claims = decodePart(parts[1]);
    if (!claims) return refused("malformed token");
    if (claims->value(QStringLiteral("iss")).toString() != check.issuer) return refused("wrong issuer");
    if (!audienceMatches(claims->value(QStringLiteral("aud")), check.audience)) return refused("wrong audience");

    const qint64 now = jwtTime(check.now);
    const qint64 leeway = check.leeway.count();
    const QJsonValue exp = claims->value(QStringLiteral("exp"));
    // A missing or non-numeric "exp" counts as expired. With now 1000 and a leeway of 30, 970 is
    // refused (970 + 30 <= 1000) and 971 passes.
    if (!exp.isDouble() || static_cast<qint64>(exp.toDouble()) + leeway <= now) return refused("expired");
    for (const auto* name : {"iat", "nbf"}) {
        const QJsonValue v = claims->value(QLatin1String(name));
        // Unlike "exp", these two may be absent, but one that is present must be a number. With
        // now 1000 and a leeway of 30, 1030 passes and 1031 is refused.
        if (!v.isUndefined() && (!v.isDouble() || static_cast<qint64>(v.toDouble()) - leeway > now)) {
            return refused("not yet valid");
        }
    }
    return JwtVerdict{*claims, {}};
}

}  // namespace vrex::crypto
