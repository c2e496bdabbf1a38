#pragma once

#include "app/l10n/Locale.h"

#include <memory>
#include <optional>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// The catalogue of the application's current language, for code that has no view to ask (services,
// notifiers, texts built away from the screen). Views use l10nOf(widget) instead. UI thread only.
class AppStrings {
public:
    // The current catalogue; Slovak until the first update.
    static std::shared_ptr<const l10n::AppLocalizations> current();
    static l10n::Locale locale();

    // Resolves the chosen locale (none: follow the system) against the desktop's locale, or the
    // given one, and switches the catalogue when the result is another language. The root
    // application object calls it with the state of localeProvider before it builds.
    static void update(const std::optional<l10n::Locale>& chosen);
    static void update(const std::optional<l10n::Locale>& chosen, const std::optional<l10n::Locale>& system);
};

}  // namespace vrex
