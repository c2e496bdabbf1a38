#include "core/utils/UriComponent.h"

#include <QUrl>

namespace vrex {

QString uriComponent(const QString& text)
{
    // toPercentEncoding keeps the unreserved set of RFC 3986 (letters, digits, - . _ ~); the
    // component set adds these sub-delimiters, which no query value or segment reads as a separator.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

QString mailLink(const QString& address, const QString& subject, const QString& body)
{
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=") + uriComponent(subject) +
           QStringLiteral("&body=") + uriComponent(body);
}

}  // namespace vrex
