/*
 * Holds the table of languages and matches a wanted locale against it by language code alone. The
 * table's order matters, since its first row is the fallback.
 */
#include "core/localization/SupportedLocales.h"

#include <QLocale>

namespace vrex {

const std::vector<SupportedLocale>& supportedLocales()
{
    // Built once at the first call, so references to its rows stay valid while the program runs.
    static const std::vector<SupportedLocale> locales{
        {l10n::Locale(u"sk"), QStringLiteral("🇸🇰"), QStringLiteral("Slovenčina")},
        {l10n::Locale(u"cs"), QStringLiteral("🇨🇿"), QStringLiteral("Čeština")},
        {l10n::Locale(u"en"), QStringLiteral("🇬🇧"), QStringLiteral("English")},
        {l10n::Locale(u"uk"), QStringLiteral("🇺🇦"), QStringLiteral("Українська")},
        {l10n::Locale(u"pl"), QStringLiteral("🇵🇱"), QStringLiteral("Polski")},
        {l10n::Locale(u"ru"), QStringLiteral("🇷🇺"), QStringLiteral("Русский")},
        {l10n::Locale(u"fr"), QStringLiteral("🇫🇷"), QStringLiteral("Français")},
        {l10n::Locale(u"es"), QStringLiteral("🇪🇸"), QStringLiteral("Español")},
    };
    return locales;
}

l10n::Locale resolveAppLocale(const std::optional<l10n::Locale>& chosen, const std::optional<l10n::Locale>& system)
{
    // The user's choice is tried in full before the system's locale: chosen "de" with system "cs"
    // gives Czech, and "de" for both ends at the first row, Slovak.
    for (const auto* candidate : {&chosen, &system}) {
        if (!*candidate) continue;
        // Locale keeps codes canonical ("iw" is "he"), so comparing language codes is enough.
        for (const SupportedLocale& supported : supportedLocales()) {
            if (supported.locale.languageCode() == (*candidate)->languageCode()) return supported.locale;
        }
    }
    return supportedLocales().front().locale;
}

l10n::Locale deviceLocale() { return l10n::Locale::fromQLocale(QLocale::system()); }

}  // namespace vrex
