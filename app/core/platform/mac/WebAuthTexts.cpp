/*
 * Fills the sign-in texts from the catalogue, in the struct's member order.
 */
#include "core/platform/mac/WebAuthTexts.h"

#include "app/l10n/AppLocalizations.h"

namespace vrex {

WebAuthTexts webAuthTexts(const l10n::AppLocalizations& l)
{
    return WebAuthTexts{l.webSignInWaiting(), l.commonCancel(), l.webSignInDone()};
}

}  // namespace vrex
