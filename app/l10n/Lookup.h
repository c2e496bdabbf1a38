#pragma once

#include "app/l10n/Locale.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace vrex::l10n {

class AppLocalizations;

// Thrown by lookupAppLocalizations for a language that is not one of the eight; what() is the
// error text, naming the locale.
class UnsupportedLocaleError : public std::runtime_error {
public:
    explicit UnsupportedLocaleError(const Locale& locale);
    QString text() const { return QString::fromUtf8(what()); }
};

// Thrown for one of the eight languages whose catalogue this build leaves out (the CMake setting
// VREX_L10N_LANGUAGES names fewer than eight, while translations are being written).
class CatalogueNotBuiltError : public std::runtime_error {
public:
    explicit CatalogueNotBuiltError(const QString& languageCode);
};

// The eight languages of the catalogue, in the order the lookup compares them.
const QStringList& supportedLanguageCodes();

// The languages whose catalogues this build contains (all eight in a full build).
QStringList builtCatalogueLanguages();

// A new catalogue of the locale's language; script and country are ignored. Throws
// UnsupportedLocaleError for a language outside the eight (and CatalogueNotBuiltError, see above).
std::shared_ptr<const AppLocalizations> lookupAppLocalizations(const Locale& locale);

// What the UI's localisation scope needs: which locales it can load, and the catalogue for one,
// complete at once (there is no loading state). A rebuilt application keeps its catalogue: the
// scope loads another only when its locale changes.
class AppLocalizationsDelegate {
public:
    bool isSupported(const Locale& locale) const;
    std::shared_ptr<const AppLocalizations> load(const Locale& locale) const;
    bool shouldReload(const AppLocalizationsDelegate& previous) const;
};

}  // namespace vrex::l10n
