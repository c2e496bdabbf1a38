/*
 * Turns form-encoded text into named fields and builds such text again for bodies and URL queries,
 * percent-encoding names and values alike.
 */
#include "platform/backend/http/FormData.h"

#include <QUrl>

namespace vrex::backend {

namespace {

QString decode(QByteArray part)
{
    // This goes before percent-decoding, so an encoded plus survives: "a%2Bb+c" becomes "a+b c".
    part.replace('+', ' ');
    return QUrl::fromPercentEncoding(part);
}

}  // namespace

std::optional<QMap<QString, QString>> parseFormData(const QByteArray& encoded)
{
    QMap<QString, QString> fields;
    for (const QByteArray& pair : encoded.split('&')) {
        if (pair.isEmpty()) continue;
        const qsizetype equals = pair.indexOf('=');
        const QString name = decode(equals < 0 ? pair : pair.left(equals));
        // The first equals sign splits the pair, so "a=b=c" gives "a" the value "b=c".
        const QString value = equals < 0 ? QString() : decode(pair.mid(equals + 1));
        // Names are compared once decoded, so "a=1&%61=2" counts as a repeat.
        if (fields.contains(name)) return std::nullopt;
        fields.insert(name, value);
    }
    return fields;
}

QByteArray formField(const QString& name, const QString& value)
{
    return QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
}

QUrl withQueryFields(const QUrl& base, const QList<QPair<QString, QString>>& fields)
{
    QByteArray query = base.query(QUrl::FullyEncoded).toLatin1();
    for (const auto& [name, value] : fields) {
        if (value.isEmpty()) continue;
        if (!query.isEmpty()) query += '&';
        query += formField(name, value);
    }
    QUrl url = base;
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

}  // namespace vrex::backend
