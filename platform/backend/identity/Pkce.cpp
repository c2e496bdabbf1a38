/*
 * Derives and checks the strings of a PKCE exchange; both validators test the length first and
 * then share one character test.
 */
#include "platform/backend/identity/Pkce.h"

#include "platform/crypto/SecureRandom.h"

#include <QCryptographicHash>

namespace vrex::backend {

namespace {

bool allOf(const QString& text, QLatin1String extra)
{
    // Plain ranges keep this to ASCII, where QChar::isLetter() would let other scripts in. Empty
    // text passes, so callers check the length themselves.
    return std::all_of(text.begin(), text.end(), [&](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || extra.contains(c);
    });
}

}  // namespace

QString pkceChallenge(const QString& verifier)
{
    return QString::fromLatin1(crypto::base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)));
}

bool isValidPkceVerifier(const QString& verifier)
{
    return verifier.size() >= 43 && verifier.size() <= 128 && allOf(verifier, QLatin1String("-._~"));
}

bool isValidPkceChallenge(const QString& challenge)
{
    // SHA-256 gives 32 bytes, 256 bits; at 6 bits a character that makes 43 without padding.
    return challenge.size() == 43 && allOf(challenge, QLatin1String("-_"));
}

}  // namespace vrex::backend
