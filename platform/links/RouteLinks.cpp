/*
 * Derives a route's short slug from a hash of its ids and checks ids against a fixed pattern.
 */
#include "platform/links/RouteLinks.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace vrex::links {

QString routeShortSlug(const QString& routeId, const QString& wallId)
{
    static constexpr char kConsonants[] = "bcdfghjklmnprstvz";  // 17
    static constexpr char kVowels[] = "aeiou";                  // 5
    const QString input = wallId.isEmpty() ? routeId : wallId + QLatin1Char('/') + routeId;
    const QByteArray digest = QCryptographicHash::hash(input.toUtf8(), QCryptographicHash::Sha256);
    QString slug;
    slug.reserve(10);
    for (int pair = 0; pair < 5; ++pair) {
        // The cast keeps each byte in 0 to 255, as a negative char would give a negative index.
        // Bytes 20 and 7 give 20 % 17 = 3, "f", and 7 % 5 = 2, "i".
        const auto even = static_cast<unsigned char>(digest[2 * pair]);
        const auto odd = static_cast<unsigned char>(digest[2 * pair + 1]);
        slug += QLatin1Char(kConsonants[even % 17]);
        slug += QLatin1Char(kVowels[odd % 5]);
    }
    return slug;
}

bool isSafeId(const QString& id)
{
    // \z matches at the very end only, whereas $ would also let a trailing newline through.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,128}\\z"));
    return re.match(id).hasMatch();
}

}  // namespace vrex::links
