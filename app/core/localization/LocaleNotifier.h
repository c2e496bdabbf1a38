#pragma once

#include "app/l10n/Locale.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <optional>

namespace vrex {

// The preference that holds the chosen language code (canonical); absent: follow the system.
inline const QString kAppLocaleKey = QStringLiteral("app_locale");

// The user's language choice: a locale, or none to follow the system. The stored code is taken as
// it is, even when it is not one of the eight (resolveAppLocale then decides).
class LocaleNotifier : public providers::StateNotifier<std::optional<l10n::Locale>> {
public:
    // The stored choice; none without one (or in a container without the preferences store).
    std::optional<l10n::Locale> build();

    // Takes effect at once; the returned task completes when the choice is stored (none removes
    // the key) and fails with the store's write error.
    QCoro::Task<> setLocale(std::optional<l10n::Locale> locale);
};

inline const auto localeProvider = providers::NotifierProvider<LocaleNotifier>("localeProvider");

}  // namespace vrex
