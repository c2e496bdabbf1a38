/*
 * Recognises the application's own links and rewrites them as in-application paths. The text is
 * tried as a bare friend token first, then as an http(s) URL on an own host, whose path or
 * fragment is cut into segments and matched against the known shapes. Each stage that fails gives
 * none, and the returned path is rebuilt from checked segments, so queries and extra slashes do
 * not survive.
 */
#include "core/utils/VrexLink.h"

#include "core/utils/UriComponent.h"
#include "platform/links/RouteLinks.h"

#include <QRegularExpression>
#include <QUrl>

namespace vrex {

namespace {

bool matchesWhole(const QRegularExpression& re, const QString& text) { return re.match(text).hasMatch(); }

// Non-empty, percent-decoded path segments, so doubled and trailing slashes do not matter.
QStringList segmentsOf(const QUrl& url)
{
    QStringList segments;
    // Split while still encoded, so a "%2F" in this URL's path stays inside its segment instead of
    // making a new one.
    const QStringList raw = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& segment : raw) segments << QUrl::fromPercentEncoding(segment.toUtf8());
    segments.removeAll(QString());
    return segments;
}

std::optional<QString> pathFor(const QStringList& s)
{
    // Reads s[i] without a bounds check, so each use must come after the size test in the same
    // condition.
    const auto is = [&](qsizetype i, const char* name) { return s[i] == QLatin1String(name); };
    // Slugs are accepted in either case but lowered here, so "/r/AbCd" and "/r/abcd" open the same
    // path.
    if (s.size() == 2 && is(0, "r") && VrexLink::isShortSlug(s[1])) return QStringLiteral("/r/") + s[1].toLower();
    if (s.size() == 2 && is(0, "friend") && VrexLink::isFriendToken(s[1])) return QStringLiteral("/friend/") + s[1];
    if (s.size() == 2 && is(0, "comp") && VrexLink::isCompetitionToken(s[1])) {
        // Encoded again because a competition password may hold characters such as "?" or "#" that
        // would cut the path short.
        return QStringLiteral("/comp/") + uriComponent(s[1]);
    }
    if (s.size() == 2 && is(0, "walls") && VrexLink::isSafeId(s[1])) return QStringLiteral("/walls/") + s[1];
    if (s.size() == 4 && is(0, "walls") && VrexLink::isSafeId(s[1]) && is(2, "route") && VrexLink::isSafeId(s[3])) {
        return QStringLiteral("/walls/") + s[1] + QStringLiteral("/route/") + s[3];
    }
    return std::nullopt;
}

}  // namespace

QString VrexLink::webRouteLink(const QString& siteHost, const QString& wallId, const QString& routeId)
{
    return QStringLiteral("https://") + siteHost + QStringLiteral("/web/#/walls/") + uriComponent(wallId) +
           QStringLiteral("/route/") + uriComponent(routeId);
}

bool VrexLink::isSafeId(const QString& id) { return links::isSafeId(id); }

bool VrexLink::isFriendToken(const QString& token)
{
    // Ends in \z, not $, because $ would also accept a line break after the token.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{6,128}\\.[A-Za-z0-9]{16,64}\\z"));
    return matchesWhole(re, token);
}

bool VrexLink::isShortSlug(const QString& slug)
{
    static const QRegularExpression re(QStringLiteral("^[a-zA-Z0-9_-]{4,32}\\z"));
    return matchesWhole(re, slug);
}

bool VrexLink::isCompetitionToken(const QString& token) { return parseCompetitionToken(token).has_value(); }

std::optional<CompetitionToken> VrexLink::parseCompetitionToken(const QString& token)
{
    // An id of the safe shape, a dot, then 1 to 64 code units without whitespace or "/".
    const qsizetype dot = token.indexOf(QLatin1Char('.'));
    // Only the first dot splits: in "<id>.a.b" the password is "a.b".
    if (dot < 0) return std::nullopt;
    const QString id = token.left(dot);
    const QString password = token.mid(dot + 1);
    if (!isSafeId(id) || password.isEmpty() || password.size() > 64) return std::nullopt;
    for (const QChar c : password) {
        if (c.isSpace() || c == QLatin1Char('/')) return std::nullopt;
    }
    return CompetitionToken{id, password};
}

std::optional<QString> VrexLink::parse(const QString& text, const OwnHosts& ownHosts)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (isFriendToken(trimmed)) return QStringLiteral("/friend/") + trimmed;

    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
    if (!ownHosts.isOwnHost(url.host())) return std::nullopt;

    QStringList segments = segmentsOf(url);
    // Links of the web application carry the route after "#" ("/web/#/walls/w1/route/r1").
    const QString fragment = url.fragment(QUrl::FullyDecoded);
    if (fragment.startsWith(QLatin1Char('/'))) {
        const QUrl inner(fragment, QUrl::TolerantMode);
        // The fragment replaces the path altogether: "/web/#/walls/w1" first gives the segment
        // "web", then "walls" and "w1", which pathFor knows.
        if (inner.isValid()) segments = segmentsOf(inner);
    }
    return pathFor(segments);
}

}  // namespace vrex
