/*
 * Reads the consent from the store on every call, so a change counts at the next check.
 */
#include "core/diagnostics/AnalyticsConsent.h"

namespace vrex {

bool analyticsConsentGiven(const preferences::PreferencesStore& store)
{
    return store.getBool(kAnalyticsConsentKey).value_or(false);
}

}  // namespace vrex
