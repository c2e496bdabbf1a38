/*
 * Converts between location text and its parts. Parsing cuts the text from the back, fragment
 * first, then query, then path, and toString joins them again in the opposite order. Query and
 * fragment are decoded while parsing, but the path keeps its percent-encoding until segments
 * splits it.
 */
#include "platform/router/Location.h"

#include <QUrl>

namespace vrex::router {

namespace {

bool isUnreserved(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

QString percentDecode(const QString& text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// Dropping empty pieces collapses repeated slashes and a trailing one: "walls//abc/" becomes
// "/walls/abc", and an empty text becomes "/".
QString normalisePath(const QString& raw)
{
    QStringList kept;
    for (const QString& segment : raw.split(QLatin1Char('/'), Qt::SkipEmptyParts)) kept << segment;
    return QLatin1Char('/') + kept.join(QLatin1Char('/'));
}

}  // namespace

QString encodeQueryComponent(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    for (const char c : text.toUtf8()) {
        if (isUnreserved(c)) {
            out += QLatin1Char(c);
        } else if (c == ' ') {
            out += QLatin1Char('+');
        } else {
            // char may be signed, and shifting a negative value would give a negative index into
            // hex. The two UTF-8 bytes of "é", C3 and A9, come out as "%C3%A9".
            const auto byte = static_cast<unsigned char>(c);
            out += QLatin1Char('%');
            out += QLatin1Char(hex[byte >> 4]);
            out += QLatin1Char(hex[byte & 0xF]);
        }
    }
    return out;
}

QString decodeQueryComponent(const QString& text)
{
    QString plus = text;
    // Plus signs are replaced before percent-decoding; the other way round, a literal plus sent as
    // "%2B" would turn into a space.
    plus.replace(QLatin1Char('+'), QLatin1Char(' '));
    return percentDecode(plus);
}

QString encodePathSegment(const QString& text)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(text));
}

Location Location::parse(const QString& text)
{
    Location location;
    QString rest = text.trimmed();
    // The fragment is cut off first, so a "?" after the "#" belongs to the fragment and does not
    // start a query.
    if (const auto hash = rest.indexOf(QLatin1Char('#')); hash >= 0) {
        location.fragment = percentDecode(rest.mid(hash + 1));
        rest = rest.left(hash);
    }
    if (const auto question = rest.indexOf(QLatin1Char('?')); question >= 0) {
        for (const QString& item : rest.mid(question + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            // Only the first "=" separates: "a=b=c" gives the name "a" and the value "b=c". An
            // item without "=" gets an empty value, so "?a" is written back as "?a=".
            const auto equals = item.indexOf(QLatin1Char('='));
            const QString name = equals < 0 ? item : item.left(equals);
            const QString value = equals < 0 ? QString() : item.mid(equals + 1);
            location.query.append({decodeQueryComponent(name), decodeQueryComponent(value)});
        }
        rest = rest.left(question);
    }
    location.path = normalisePath(rest);
    return location;
}

QString Location::toString() const
{
    QString out = path.isEmpty() ? QStringLiteral("/") : path;
    if (!query.isEmpty()) {
        QStringList items;
        for (const auto& [name, value] : query) items << encodeQueryComponent(name) + QLatin1Char('=') + encodeQueryComponent(value);
        out += QLatin1Char('?') + items.join(QLatin1Char('&'));
    }
    if (!fragment.isEmpty()) out += QLatin1Char('#') + QString::fromUtf8(QUrl::toPercentEncoding(fragment));
    return out;
}

std::optional<QString> Location::queryParameter(const QString& name) const
{
    for (const auto& [key, value] : query) {
        if (key == name) return value;
    }
    return std::nullopt;
}

QStringList Location::queryParameterAll(const QString& name) const
{
    QStringList values;
    for (const auto& [key, value] : query) {
        if (key == name) values << value;
    }
    return values;
}

Location Location::withQueryParameter(const QString& name, const QString& value) const
{
    Location copy = *this;
    // Removes every earlier pair of that name and appends the new one, so the parameter moves to
    // the end of the query.
    copy.query.removeIf([&](const auto& item) { return item.first == name; });
    copy.query.append({name, value});
    return copy;
}

QStringList Location::segments() const
{
    QStringList out;
    // Splitting comes before decoding, so an encoded slash stays inside its segment:
    // "/walls/a%2Fb" gives "walls" and "a/b".
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) out << percentDecode(segment);
    return out;
}

}  // namespace vrex::router
