/*
 * Looks the text up when the failure is built, so a later language change leaves its message
 * alone.
 */
#include "core/platform/mac/update/UpdateMessages.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"

namespace vrex {

MacUpdateException updateFailure(QString (l10n::AppLocalizations::*text)() const, bool website)
{
    return MacUpdateException((*AppStrings::current().*text)(), website);
}

}  // namespace vrex
