#pragma once

#include "app/l10n/Locale.h"
#include "platform/scopes/Scope.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// The language a part of the window speaks: its locale and catalogue. The root application object
// places it on its root (localizationScope.provide(root, Localization::of(locale))).
struct Localization {
    l10n::Locale locale{u"sk"};
    std::shared_ptr<const l10n::AppLocalizations> catalogue;

    static Localization of(const l10n::Locale& locale);

    bool operator==(const Localization& other) const
    {
        return locale == other.locale && catalogue == other.catalogue;
    }
};

// The catalogue scope of the views. Without one above a widget (no catalogue), views fall back to
// AppStrings::current().
inline const scopes::Scope<Localization> localizationScope("LocalizationScope", Localization{});

// The catalogue of the nearest localisation scope, else AppStrings::current(); never null.
std::shared_ptr<const l10n::AppLocalizations> l10nOf(const QWidget* widget);
// The locale of the nearest localisation scope, else AppStrings::locale().
l10n::Locale localeOf(const QWidget* widget);

// Calls onCatalogue at once with the widget's catalogue, then whenever its language changes (the
// scope above it changes, or the widget moves under another one). Views set their texts here,
// since a widget being built has no parent yet.
void watchL10n(QWidget* widget, std::function<void(const l10n::AppLocalizations&)> onCatalogue);

// The date in local time in the short date format of the widget's language.
QString shortDate(const QWidget* widget, const QDateTime& time);
// The short date, a blank, then hours and minutes in the language's time-of-day format.
QString shortDateTime(const QWidget* widget, const QDateTime& time);
// The same for a given locale (code without a view).
QString shortDate(const l10n::Locale& locale, const QDateTime& time);
QString shortDateTime(const l10n::Locale& locale, const QDateTime& time);

}  // namespace vrex
