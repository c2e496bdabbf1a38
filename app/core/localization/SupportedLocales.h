#pragma once

#include "app/l10n/Locale.h"

#include <QString>

#include <optional>
#include <vector>

namespace vrex {

// One language of the application: its locale (language code only), flag and own name.
struct SupportedLocale {
    l10n::Locale locale;
    QString flag;
    QString nativeName;
};

// The eight languages, in the order the language picker and the application list them:
// sk, cs, en, uk, pl, ru, fr, es. Slovak first: it is the fallback.
const std::vector<SupportedLocale>& supportedLocales();

// The application's language: the first of chosen and system (skipping none) whose language code
// is one of the eight gives that supported locale (without country or script); else Slovak.
l10n::Locale resolveAppLocale(const std::optional<l10n::Locale>& chosen, const std::optional<l10n::Locale>& system);

// The desktop's primary locale.
l10n::Locale deviceLocale();

}  // namespace vrex
