// What the generated registry tells about the languages built into this program.
#pragma once

#include <QStringList>
#include <QStringView>

#include <memory>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex::l10n::detail {

// A new catalogue of the language when it is built in, else null.
std::shared_ptr<const AppLocalizations> makeBuiltCatalogue(QStringView languageCode);

QStringList builtLanguages();

}  // namespace vrex::l10n::detail
