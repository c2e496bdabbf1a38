/*
 * Builds download URLs and splits them back into bucket and object path. Download URLs are taken
 * apart while still percent-encoded, because only then does a slash inside the object path differ
 * from the slashes between the URL's parts.
 */
#include "platform/storage/DownloadUrl.h"

#include <QUrlQuery>

namespace vrex::storage {

QUrl downloadUrl(const QUrl& host, const QString& bucket, const QString& path, const QString& token)
{
    // Every reserved character, "/" included, is percent-encoded: the object path is one segment.
    const QByteArray encodedPath = QUrl::toPercentEncoding(path);
    const QByteArray encodedBucket = QUrl::toPercentEncoding(bucket);
    const QByteArray base = host.adjusted(QUrl::StripTrailingSlash).toEncoded();
    return QUrl::fromEncoded(base + "/v0/b/" + encodedBucket + "/o/" + encodedPath + "?alt=media&token=" +
                                 QUrl::toPercentEncoding(token),
                             QUrl::StrictMode);
}

std::optional<ObjectLocation> objectLocationOf(const QString& encodedRequestPath)
{
    const QStringList parts = encodedRequestPath.split(QLatin1Char('/'));
    // "", "v0", "b", bucket, "o", object
    if (parts.size() != 6 || !parts[0].isEmpty() || parts[1] != QLatin1String("v0") || parts[2] != QLatin1String("b") ||
        parts[4] != QLatin1String("o") || parts[3].isEmpty() || parts[5].isEmpty()) {
        return std::nullopt;
    }
    // Decoding comes after the split: "/v0/b/pics/o/a%2Fb.jpg" has six parts and gives "a/b.jpg",
    // while the decoded form would have seven and be refused.
    return ObjectLocation{QUrl::fromPercentEncoding(parts[3].toLatin1()), QUrl::fromPercentEncoding(parts[5].toLatin1())};
}

std::optional<ObjectLocation> objectLocationOfUrl(const QUrl& url)
{
    if (!url.isValid()) return std::nullopt;
    if (url.scheme() == QLatin1String("gs")) {
        if (url.host().isEmpty()) return std::nullopt;
        QString path = url.path(QUrl::FullyDecoded);
        if (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
        return ObjectLocation{url.host(), path};
    }
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) return std::nullopt;
    return objectLocationOf(url.path(QUrl::FullyEncoded));
}

}  // namespace vrex::storage
