#pragma once

// The words of the share picture, from a catalogue: the picture has no view of its own, so the
// one-argument forms take the application's current catalogue (AppStrings, UI thread only); the
// painting on a worker gets the texts made beforehand.
#include "features/routes/domain/share/RoutePostData.h"

#include <QString>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// Between the authors and the wall in the byline.
inline constexpr char16_t kRoutePostBylineSeparator[] = u"  \u00B7  ";

// "Sent after 3 attempts" (singular and plural by the language's rule), or "Flashed" for 0.
QString routePostAttemptsText(int attempts, const l10n::AppLocalizations& l);
QString routePostAttemptsText(int attempts);

// The line under the name, authors and wall trimmed: "by {authors}  ·  {wall}", either part alone
// ("by {authors}", or the wall), or "" when both are empty.
QString routePostByline(const QString& authors, const QString& wall, const l10n::AppLocalizations& l);
QString routePostByline(const QString& authors, const QString& wall);

// Every text the picture draws, as the format shows it.
struct RoutePostTexts {
    QString header;    // "SENT", or "FLASH" for a flash
    QString grade;
    QString name;      // the route's name, or "Route" when it has none
    QString byline;    // the square picture breaks it after the authors
    QString attempts;
    QString footer;    // "Made in the Vrex app"

    bool operator==(const RoutePostTexts&) const = default;
};

RoutePostTexts routePostTexts(const RoutePostData& data, RoutePostRatio ratio, const l10n::AppLocalizations& l);
RoutePostTexts routePostTexts(const RoutePostData& data, RoutePostRatio ratio);

}  // namespace vrex
