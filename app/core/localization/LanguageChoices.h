#pragma once

#include "app/l10n/Locale.h"

#include <QString>

#include <optional>
#include <vector>

namespace vrex {

// One row of the language picker: "follow the system" (no locale) or one of the eight languages.
struct LanguageChoice {
    std::optional<l10n::Locale> locale;
    QString flag;
    QString name;
    QString subtitle;
    bool chosen = false;
};

// The picker's rows for the current choice: the system row first (chosen when nothing is chosen),
// then the eight languages in order (chosen when their language code equals the choice's; a stored
// code outside the eight marks nothing). The texts are the same in every language.
std::vector<LanguageChoice> languageChoices(const std::optional<l10n::Locale>& current);

}  // namespace vrex
