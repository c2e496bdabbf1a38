/*
 * Converts the contact texts a user typed into links to open and labels to show.
 * ProfileContact::of collects the filled-in fields, uri builds a link by the rules of each kind,
 * and label derives its text from that link for sites and services. Typed text is parsed
 * leniently, then held to the scheme and, for services, the host that its kind allows, so a text
 * that fits no rule gives no link and label falls back to it.
 */
#include "core/profile/ProfileContact.h"

#include "core/account/AppUser.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace vrex {

namespace {

// Both lookups between kind and name scan this one table, so the two directions can't drift apart.
// A new kind needs a row here, or contactKindName returns an empty string for it. Names match
// exactly, including letter case.
constexpr std::array<std::pair<ContactKind, const char*>, 8> kContactKindNames{{
    {ContactKind::instagram, "instagram"},
    {ContactKind::telegram, "telegram"},
    {ContactKind::facebook, "facebook"},
    {ContactKind::phone, "phone"},
    {ContactKind::whatsapp, "whatsapp"},
    {ContactKind::website, "website"},
    {ContactKind::other, "other"},
    {ContactKind::climbSite, "climbSite"},
}};

const QString kHttps = QStringLiteral("https://");

QString withoutPrefix(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive) ? text.mid(prefix.size()) : text;
}

QString withHttps(const QString& text)
{
    return text.contains(QLatin1String("://")) ? text : kHttps + text;
}

bool hasWhitespace(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// The text read leniently; none when it does not parse.
std::optional<QUrl> contactParsed(const QString& text)
{
    const QUrl url(text, QUrl::TolerantMode);
    // A URL without a scheme counts as relative and is refused, which is why callers put one in
    // front first.
    if (!url.isValid() || url.isRelative()) return std::nullopt;
    return url;
}

bool isHttpWithHost(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// The link on one of the service's hosts, or a handle (with or without "@", or the rest of a link
// elsewhere) on its main host; only ever an http(s) address on those hosts.
std::optional<QUrl> serviceLink(const QString& v, const QString& mainHost, const QStringList& hosts)
{
    // Without a main host there is nothing to build a handle's link on, so a service that isn't
    // configured gives no link.
    if (mainHost.isEmpty()) return std::nullopt;
    const auto onService = [&hosts](const QUrl& url) {
        return isHttpWithHost(url) && std::any_of(hosts.begin(), hosts.end(), [&url](const QString& host) {
                   return !host.isEmpty() && hostIsOrUnder(url.host(), host);
               });
    };
    if (const auto given = contactParsed(withHttps(v)); given && onService(*given)) return given;
    QString handle = v.startsWith(QLatin1Char('@')) ? v.mid(1) : v;
    if (handle.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) handle = handle.mid(7);
    else if (handle.startsWith(kHttps, Qt::CaseInsensitive)) handle = handle.mid(8);
    const auto built = contactParsed(kHttps + mainHost + QLatin1Char('/') + handle);
    // The built link has to meet the same host rule as a typed one, so both ways out of this
    // function keep the same promise.
    if (built && isHttpWithHost(*built) && hostIsOrUnder(built->host(), mainHost)) return built;
    return std::nullopt;
}

bool looksLikeEmail(const QString& v)
{
    if (hasWhitespace(v) || v.count(QLatin1Char('@')) != 1) return false;
    const qsizetype at = v.indexOf(QLatin1Char('@'));
    if (at == 0) return false;
    const QString domain = v.mid(at + 1);
    const qsizetype dot = domain.indexOf(QLatin1Char('.'));
    return dot > 0 && dot < domain.size() - 1;
}

QString lastPathSegment(const QUrl& url)
{
    // Empty parts are skipped so that a trailing slash doesn't hide the handle: "/anna/" gives
    // "anna".
    const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return segments.isEmpty() ? QString() : segments.last();
}

}  // namespace

QString contactKindName(ContactKind kind)
{
    for (const auto& [k, name] : kContactKindNames) {
        if (k == kind) return QString::fromLatin1(name);
    }
    return QString();
}

std::optional<ContactKind> contactKindFromName(const QString& name)
{
    for (const auto& [kind, text] : kContactKindNames) {
        if (name == QLatin1String(text)) return kind;
    }
    return std::nullopt;
}

bool hostIsOrUnder(const QString& host, const QString& domain)
{
    const auto normal = [](QString text) {
        text = text.trimmed().toLower();
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
        return text;
    };
    const QString h = normal(host);
    const QString d = normal(domain);
    // An empty domain matches nothing, so a host left out of the configuration can't let a link
    // through.
    if (h.isEmpty() || d.isEmpty()) return false;
    // The dot in front of the domain makes the match start at a whole host label; a bare suffix
    // test would also accept "notinstagram.com".
    return h == d || h.endsWith(QLatin1Char('.') + d);
}

std::vector<ProfileContact> ProfileContact::of(const AppUser& user, bool climbSites)
{
    std::vector<ProfileContact> contacts;
    const auto add = [&contacts](ContactKind kind, const std::optional<QString>& value) {
        // Only the test trims; the value is kept as typed, and uri and label trim it again
        // themselves.
        if (value && !value->trimmed().isEmpty()) contacts.push_back(ProfileContact{kind, *value, 0});
    };
    add(ContactKind::instagram, user.instagram);
    add(ContactKind::telegram, user.telegram);
    add(ContactKind::facebook, user.facebook);
    add(ContactKind::website, user.website);
    add(ContactKind::phone, user.phoneNumber);
    add(ContactKind::other, user.otherContact);
    if (!climbSites) return contacts;
    int index = 0;
    for (const QString& link : user.climbProfiles) {
        if (link.trimmed().isEmpty()) continue;
        // The index advances only for links that are kept: "a", "" and "b" give the indexes 0 and
        // 1.
        contacts.push_back(ProfileContact{ContactKind::climbSite, link, index++});
    }
    return contacts;
}

std::optional<QUrl> ProfileContact::uri(const ContactHosts& hosts) const
{
    const QString v = value.trimmed();
    if (v.isEmpty()) return std::nullopt;
    switch (kind) {
    case ContactKind::instagram:
        return serviceLink(v, hosts.instagram, {hosts.instagram});
    case ContactKind::telegram:
        return serviceLink(v, hosts.telegram, {hosts.telegram});
    case ContactKind::facebook:
        // A typed link may be on either host, but a bare handle is built on the main one.
        return serviceLink(v, hosts.facebook, {hosts.facebook, hosts.facebookShort});
    case ContactKind::phone: {
        QString number = withoutPrefix(v, QStringLiteral("tel:"));
        // Common separators go, so "(01) 23-45" becomes "012345". Other white space, such as a
        // line break or a no-break space, remains and makes the check below refuse the number.
        number.remove(QRegularExpression(QStringLiteral("[ \\t\\-()]")));
        if (number.isEmpty() || hasWhitespace(number)) return std::nullopt;
        const auto url = contactParsed(QStringLiteral("tel:") + number);
        if (url && url->scheme() == QLatin1String("tel")) return url;
        return std::nullopt;
    }
    case ContactKind::whatsapp: {
        QString digits;
        for (QChar c : withoutPrefix(v, QStringLiteral("tel:"))) {
            // Only the ASCII digits 0 to 9 are kept, which also drops a leading "+".
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
        }
        // A leading "00" is the other way to write "+", so "+12 34" and "0012 34" both end as
        // "1234".
        if (digits.startsWith(QLatin1String("00"))) digits = digits.mid(2);
        if (digits.isEmpty() || hosts.whatsapp.isEmpty()) return std::nullopt;
        return contactParsed(kHttps + hosts.whatsapp + QLatin1Char('/') + digits);
    }
    case ContactKind::website:
    case ContactKind::climbSite: {
        if (hasWhitespace(v)) return std::nullopt;
        const auto url = contactParsed(withHttps(v));
        if (url && isHttpWithHost(*url)) return url;
        return std::nullopt;
    }
    case ContactKind::other: {
        // Free text counts as a web address only with its scheme written out, so "example.org"
        // gives no link here, though it would as a website.
        const bool web = v.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                         v.startsWith(kHttps, Qt::CaseInsensitive);
        if (web && !hasWhitespace(v)) {
            const auto url = contactParsed(v);
            if (url && isHttpWithHost(*url)) return url;
            return std::nullopt;
        }
        if (looksLikeEmail(v)) return contactParsed(QStringLiteral("mailto:") + v);
        return std::nullopt;
    }
    }
    return std::nullopt;
}

QString ProfileContact::label(const ContactHosts& hosts) const
{
    const QString v = value.trimmed();
    switch (kind) {
    case ContactKind::phone:
    case ContactKind::whatsapp:
        // The number keeps the spaces and brackets the user typed; only the link is stripped of
        // them.
        return withoutPrefix(v, QStringLiteral("tel:"));
    case ContactKind::other:
        return v;
    case ContactKind::website:
    case ContactKind::climbSite: {
        const auto url = uri(hosts);
        if (!url) return v;
        const QString host = url->host();
        return host.startsWith(QLatin1String("www.")) ? host.mid(4) : host;
    }
    case ContactKind::instagram:
    case ContactKind::telegram:
    case ContactKind::facebook: {
        const auto url = uri(hosts);
        const QString segment = url ? lastPathSegment(*url) : QString();
        // The handle is read back from the link, so "anna", "@anna" and a full link to the same
        // profile share the label "@anna". A link without a path shows the typed text.
        return segment.isEmpty() ? v : QLatin1Char('@') + segment;
    }
    }
    return v;
}

}  // namespace vrex
