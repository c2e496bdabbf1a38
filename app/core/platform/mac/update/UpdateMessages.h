#pragma once

#include "core/platform/mac/update/MacUpdateException.h"

#include <QString>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// The update failure with one of the catalogue's plain texts, in the current language.
MacUpdateException updateFailure(QString (l10n::AppLocalizations::*text)() const, bool website = false);

}  // namespace vrex
