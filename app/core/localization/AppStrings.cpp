/*
 * Keeps one locale and its catalogue for the whole process: update() replaces the pair, current()
 * and locale() read it. Callers get shared ownership, so a catalogue already handed out stays
 * valid after a switch.
 */
#include "core/localization/AppStrings.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/SupportedLocales.h"

namespace vrex {

namespace {

struct Current {
    l10n::Locale locale{u"sk"};
    std::shared_ptr<const l10n::AppLocalizations> catalogue;  // made at the first read
};

Current& state()
{
    static Current current;
    return current;
}

}  // namespace

std::shared_ptr<const l10n::AppLocalizations> AppStrings::current()
{
    Current& s = state();
    if (!s.catalogue) s.catalogue = l10n::lookupAppLocalizations(s.locale);
    return s.catalogue;
}

l10n::Locale AppStrings::locale() { return state().locale; }

void AppStrings::update(const std::optional<l10n::Locale>& chosen) { update(chosen, deviceLocale()); }

void AppStrings::update(const std::optional<l10n::Locale>& chosen, const std::optional<l10n::Locale>& system)
{
    const l10n::Locale resolved = resolveAppLocale(chosen, system);
    Current& s = state();
    // The locale can match while no catalogue has been made yet, as on a first update to Slovak,
    // so both are tested.
    if (resolved == s.locale && s.catalogue) return;
    s.locale = resolved;
    s.catalogue = l10n::lookupAppLocalizations(resolved);
}

}  // namespace vrex
