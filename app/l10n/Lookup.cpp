/*
 * Turns a locale into its message catalogue, or into an exception that says why there is none. The
 * fixed code list decides which languages are accepted and the registry supplies the object, so a
 * language can be supported and still have no catalogue here. The delegate keeps no state and
 * forwards to the free functions.
 */
#include "app/l10n/Lookup.h"

#include "app/l10n/CatalogueRegistry.h"

namespace vrex::l10n {

namespace {

std::string unsupportedLocaleText(const Locale& locale)
{
    return QString(QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"") + locale.toString()
            + QStringLiteral("\". This is likely an issue with the localizations generation tool. Please report "
                             "this problem with a reproducible sample and the configuration of the catalogue's "
                             "generation that was used."))
        .toStdString();
}

}  // namespace

UnsupportedLocaleError::UnsupportedLocaleError(const Locale& locale)
    : std::runtime_error(unsupportedLocaleText(locale))
{
}

CatalogueNotBuiltError::CatalogueNotBuiltError(const QString& languageCode)
    : std::runtime_error(QString(QStringLiteral("The catalogue of \"") + languageCode
                          + QStringLiteral("\" is not part of this build (CMake setting VREX_L10N_LANGUAGES)."))
                             .toStdString())
{
}

const QStringList& supportedLanguageCodes()
{
    static const QStringList codes{QStringLiteral("cs"), QStringLiteral("en"), QStringLiteral("es"),
                                   QStringLiteral("fr"), QStringLiteral("pl"), QStringLiteral("ru"),
                                   QStringLiteral("sk"), QStringLiteral("uk")};
    return codes;
}

QStringList builtCatalogueLanguages() { return detail::builtLanguages(); }

std::shared_ptr<const AppLocalizations> lookupAppLocalizations(const Locale& locale)
{
    for (const QString& code : supportedLanguageCodes()) {
        if (locale.languageCode() != code) continue;
        // A null result means the language is left out of this build. It gets its own error at
        // once; going on with the loop would end by calling a supported language unsupported.
        if (auto catalogue = detail::makeBuiltCatalogue(code)) return catalogue;
        throw CatalogueNotBuiltError(code);
    }
    throw UnsupportedLocaleError(locale);
}

bool AppLocalizationsDelegate::isSupported(const Locale& locale) const
{
    // Only the code list is consulted, so true does not promise a catalogue: load() can still
    // throw CatalogueNotBuiltError.
    return supportedLanguageCodes().contains(locale.languageCode());
}

std::shared_ptr<const AppLocalizations> AppLocalizationsDelegate::load(const Locale& locale) const
{
    return lookupAppLocalizations(locale);
}

bool AppLocalizationsDelegate::shouldReload(const AppLocalizationsDelegate&) const { return false; }

}  // namespace vrex::l10n
