/*
 * Draws bytes, tokens and strings from the system generator and converts bytes to and from
 * URL-safe Base64. Tokens are encoded random bytes, while strings pick each character by a
 * separate bounded draw.
 */
#include "platform/crypto/SecureRandom.h"

#include <QRandomGenerator>

namespace vrex::crypto {

namespace {

// A uniform value below `bound`: values under 2^32 mod bound are redrawn, so that every result
// is reached by the same number of 32-bit inputs.
quint32 uniformBelow(quint32 bound)
{
    // For a bound of 62 the threshold is 4: the values 0 to 3 are redrawn, which leaves 4294967292
    // inputs, exactly 69273666 for each result. The bound must not be 0.
    const quint32 threshold = static_cast<quint32>((quint64(1) << 32) % bound);
    auto* generator = QRandomGenerator::system();
    for (;;) {
        const quint32 value = generator->generate();
        if (value >= threshold) return value % bound;
    }
}

}  // namespace

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    auto* generator = QRandomGenerator::system();
    for (int i = 0; i < count; ++i) bytes[i] = static_cast<char>(generator->generate() & 0xFF);
    return bytes;
}

QString randomToken(int byteCount)
{
    return QString::fromLatin1(base64Url(randomBytes(byteCount)));
}

QString randomString(int length, QStringView alphabet)
{
    QString text;
    text.reserve(length);
    const auto size = static_cast<quint32>(alphabet.size());
    for (int i = 0; i < length; ++i) text.append(alphabet[static_cast<qsizetype>(uniformBelow(size))]);
    return text;
}

QByteArray base64Url(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

std::optional<QByteArray> fromBase64Url(const QByteArray& text)
{
    // Without the abort option Qt skips invalid characters and decodes the rest, so malformed text
    // would pass as valid.
    auto result = QByteArray::fromBase64Encoding(text, QByteArray::Base64UrlEncoding |
                                                           QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return std::nullopt;
    return *result;
}

}  // namespace vrex::crypto
