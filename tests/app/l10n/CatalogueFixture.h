#pragma once

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"

#include <gtest/gtest.h>

#include <memory>

namespace vrex::l10n::testing {

// The catalogue of a language, or null when this build leaves that language out.
inline std::shared_ptr<const AppLocalizations> catalogueOrNull(const QString& language)
{
    if (!builtCatalogueLanguages().contains(language)) return nullptr;
    return lookupAppLocalizations(Locale(language));
}

}  // namespace vrex::l10n::testing

// Skips the test when the language's catalogue is not built (VREX_L10N_LANGUAGES lists fewer than
// all eight while translations are being written).
#define VREX_REQUIRE_CATALOGUE(variable, language)                                                       \
    const auto variable = ::vrex::l10n::testing::catalogueOrNull(language);                             \
    if (!variable)                                                                                       \
        GTEST_SKIP() << "the " << QString(language).toStdString()                                       \
                     << " catalogue is not part of this build (VREX_L10N_LANGUAGES)"
