#pragma once

// The name a saved share picture gets: plain letters, digits and dashes from the route's name,
// grade and wall, so it reads the same on every system and never leads out of its folder.
#include "features/routes/domain/share/RoutePostData.h"

#include <QString>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// The text lower-cased, its Slovak, Czech, Polish, French, Spanish and Ukrainian or Russian letters
// spelled in plain Latin ones ("ž" → "z", "щ" → "shch"; "ъ" and "ь" dropped), "+" spelled "plus",
// every run of anything else but a–z and 0–9 one "-", no "-" at either end, and at most `max`
// characters (no "-" at the end after cutting). "" when nothing is left.
QString routePostSlug(const QString& text, int max = 36);

// "vrex", the file word ("send"), the slugs of the route's name, its grade (at most 8) and its wall,
// and the format's suffix, joined with "-" with the empty ones left out:
// "vrex-send-zlta-sipka-6aplus-boulder-bar-4x5". Without the extension.
QString routePostFileName(const QString& grade, const QString& routeName, const QString& wallName, RoutePostRatio ratio,
                          const l10n::AppLocalizations& l);
// The same with the application's current catalogue (UI thread).
QString routePostFileName(const QString& grade, const QString& routeName, const QString& wallName, RoutePostRatio ratio);

}  // namespace vrex
