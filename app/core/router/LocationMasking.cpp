#include "core/router/LocationMasking.h"

#include "platform/router/Location.h"

#include <QStringList>

namespace vrex {

namespace {

const QString kMask = QStringLiteral("***");
// A remembered location inside a remembered location is as deep as real redirects go; the bound
// keeps a crafted text from recursing without end.
constexpr int kMaxDepth = 4;

bool isSecretParameter(const QString& name)
{
    static const QStringList names{QStringLiteral("password"), QStringLiteral("code"), QStringLiteral("token")};
    return names.contains(name.toLower());
}

// "<id>.<secret>" keeps the id; a token without a dot is secret as a whole.
QString maskToken(const QString& rawSegment)
{
    const auto dot = rawSegment.indexOf(u'.');
    if (dot < 0) return kMask;
    return rawSegment.left(dot + 1) + kMask;
}

QString mask(const QString& location, int depth);

QString maskPath(const QString& path)
{
    // Raw (still encoded) segments, so the rest of the path reads as it was.
    QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
        const QString name = QUrl::fromPercentEncoding(segments[i].toUtf8());
        if (name == QLatin1String("comp") || name == QLatin1String("friend")) segments[i + 1] = maskToken(segments[i + 1]);
    }
    return u'/' + segments.join(u'/');
}

QString mask(const QString& location, int depth)
{
    if (depth > kMaxDepth) return kMask;
    const router::Location parsed = router::Location::parse(location);
    QString out = maskPath(parsed.path);
    if (!parsed.query.isEmpty()) {
        QStringList items;
        for (const auto& [name, value] : parsed.query) {
            QString shown;
            if (name == QLatin1String("from")) shown = router::encodeQueryComponent(mask(value, depth + 1));
            else if (isSecretParameter(name)) shown = kMask;
            else shown = router::encodeQueryComponent(value);
            items << router::encodeQueryComponent(name) + u'=' + shown;
        }
        out += u'?' + items.join(u'&');
    }
    if (!parsed.fragment.isEmpty()) {
        out += u'#';
        out += parsed.fragment.startsWith(u'/') ? mask(parsed.fragment, depth + 1) : parsed.fragment;
    }
    return out;
}

}  // namespace

QString maskLocationSecrets(const QString& location)
{
    if (location.isEmpty()) return location;
    return mask(location, 0);
}

}  // namespace vrex
