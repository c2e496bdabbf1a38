#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace vrex::router {

// A location the router shows: a path with optional query parameters and fragment, such as
// "/walls/abc?tag=crimp". Values are kept decoded; toString() encodes them again.
struct Location {
    QString path = QStringLiteral("/");
    QList<std::pair<QString, QString>> query;
    QString fragment;

    // Parses a location text. The path is normalised: it starts with "/", has no empty segments
    // and no trailing slash. In the query, "+" stands for a space.
    static Location parse(const QString& text);

    // The path, then "?" and the query encoded as query components, then "#" and the fragment.
    QString toString() const;

    // The first value of a query parameter, or none when the parameter is absent.
    std::optional<QString> queryParameter(const QString& name) const;
    QStringList queryParameterAll(const QString& name) const;

    // A copy with the query parameter set (replacing every earlier value of it).
    Location withQueryParameter(const QString& name, const QString& value) const;

    // The decoded path segments ("/walls/a%20b" gives ["walls", "a b"]).
    QStringList segments() const;

    bool operator==(const Location&) const = default;
};

// Encodes a query name or value: every character other than letters, digits, "-", ".", "_" and
// "~" is percent-encoded in UTF-8, and a space becomes "+".
QString encodeQueryComponent(const QString& text);
QString decodeQueryComponent(const QString& text);
// Encodes one path segment (a parameter value put into a path).
QString encodePathSegment(const QString& text);

}  // namespace vrex::router
