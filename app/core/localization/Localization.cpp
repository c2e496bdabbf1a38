/*
 * Finds the language for a widget and formats dates in it. A lookup asks the localisation scope
 * first and falls back to AppStrings; the widget forms of the date functions go through that
 * lookup to the locale forms.
 */
#include "core/localization/Localization.h"

#include "app/l10n/Lookup.h"
#include "core/localization/AppStrings.h"

#include <QLocale>

namespace vrex {

Localization Localization::of(const l10n::Locale& locale)
{
    return Localization{locale, l10n::lookupAppLocalizations(locale)};
}

std::shared_ptr<const l10n::AppLocalizations> l10nOf(const QWidget* widget)
{
    if (const auto found = localizationScope.find(widget); found && found->catalogue) return found->catalogue;
    return AppStrings::current();
}

l10n::Locale localeOf(const QWidget* widget)
{
    // The catalogue is tested here too, so that locale and catalogue come from the same source;
    // the scope's default locale alone would otherwise hide the one in AppStrings.
    if (const auto found = localizationScope.find(widget); found && found->catalogue) return found->locale;
    return AppStrings::locale();
}

void watchL10n(QWidget* widget, std::function<void(const l10n::AppLocalizations&)> onCatalogue)
{
    localizationScope.watch(widget, [onCatalogue = std::move(onCatalogue)](const Localization& localization) {
        // The local pointer keeps the catalogue alive during the call; the reference passed on is
        // not owned by the callback.
        const auto catalogue = localization.catalogue ? localization.catalogue : AppStrings::current();
        onCatalogue(*catalogue);
    });
}

namespace {

QLocale qLocaleOf(const l10n::Locale& locale)
{
    return QLocale(locale.countryCode().isEmpty() ? locale.languageCode()
                                                  : locale.languageCode() + u'_' + locale.countryCode());
}

}  // namespace

QString shortDate(const l10n::Locale& locale, const QDateTime& time)
{
    // The conversion comes before the date is taken: 23:30 UTC on 31 May is already 1 June at
    // UTC+2.
    return qLocaleOf(locale).toString(time.toLocalTime().date(), QLocale::ShortFormat);
}

QString shortDateTime(const l10n::Locale& locale, const QDateTime& time)
{
    const QLocale format = qLocaleOf(locale);
    const QDateTime local = time.toLocalTime();
    // The language's short time format: 24-hour where the language uses it.
    return format.toString(local.date(), QLocale::ShortFormat) + u' ' + format.toString(local.time(), QLocale::ShortFormat);
}

QString shortDate(const QWidget* widget, const QDateTime& time) { return shortDate(localeOf(widget), time); }

QString shortDateTime(const QWidget* widget, const QDateTime& time) { return shortDateTime(localeOf(widget), time); }

}  // namespace vrex
