/*
 * Turns a route's share data into the strings drawn on the picture. routePostTexts gathers them
 * through the attempts and byline helpers, and the overloads without a catalogue pass on the
 * current one from AppStrings, which has to exist by then.
 */
#include "features/routes/domain/share/RoutePostTexts.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"

namespace vrex {

QString routePostAttemptsText(int attempts, const l10n::AppLocalizations& l)
{
    // A count of 0 or less reads as a flash; routePostTexts tests the header the same way, so the
    // two lines agree.
    return attempts > 0 ? l.routePostAfterAttempts(attempts) : l.routePostFlash();
}

QString routePostAttemptsText(int attempts)
{
    return routePostAttemptsText(attempts, *AppStrings::current());
}

QString routePostByline(const QString& authors, const QString& wall, const l10n::AppLocalizations& l)
{
    const QString a = authors.trimmed();
    const QString w = wall.trimmed();
    if (a.isEmpty()) return w;
    if (w.isEmpty()) return l.routePostBy(a);
    return l.routePostBy(a) + QString::fromUtf16(kRoutePostBylineSeparator) + w;
}

QString routePostByline(const QString& authors, const QString& wall)
{
    return routePostByline(authors, wall, *AppStrings::current());
}

RoutePostTexts routePostTexts(const RoutePostData& data, RoutePostRatio ratio, const l10n::AppLocalizations& l)
{
    RoutePostTexts texts;
    texts.header = data.attempts > 0 ? l.routePostTag() : l.routePostTagFlash();
    texts.grade = data.grade;
    texts.name = data.name.isEmpty() ? l.routeFallbackName() : data.name;
    texts.byline = routePostByline(data.authors, data.wall, l);
    if (!routePostIsTall(ratio)) {
        // The narrow text column gives the wall a line of its own.
        const QString separator = QString::fromUtf16(kRoutePostBylineSeparator);
        // The separator's own spaces go with it: "by Ann  ·  North" becomes "by Ann" and "North"
        // on two lines. When there is no match, as with a wall alone, the byline stays on one
        // line.
        const qsizetype at = texts.byline.indexOf(separator);
        if (at >= 0) texts.byline.replace(at, separator.size(), QLatin1Char('\n'));
    }
    texts.attempts = routePostAttemptsText(data.attempts, l);
    texts.footer = l.routePostMadeIn();
    return texts;
}

RoutePostTexts routePostTexts(const RoutePostData& data, RoutePostRatio ratio)
{
    return routePostTexts(data, ratio, *AppStrings::current());
}

}  // namespace vrex
