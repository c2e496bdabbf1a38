/*
 * Reduces photo addresses to everything but their query, so two that differ only there compare as
 * equal.
 */
#include "features/generator/presentation/TemplateSnapshot.h"

#include <QUrl>

namespace vrex {

QString photoUrlWithoutQuery(const QString& url)
{
    QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid()) return url;
    parsed.setQuery(QString());
    return parsed.toString();
}

bool samePhotoUrl(const QString& a, const QString& b)
{
    return photoUrlWithoutQuery(a) == photoUrlWithoutQuery(b);
}

}  // namespace vrex
