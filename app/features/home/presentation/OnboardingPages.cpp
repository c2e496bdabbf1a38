/*
 * Builds the introduction's pages from the given catalogue. Their order here is the order on
 * screen, and since the texts are plain strings, a change of language needs a new call.
 */
#include "features/home/presentation/OnboardingPages.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/AppColors.h"

namespace vrex {

std::array<OnboardingPageData, onboardingPageCount> onboardingPages(const l10n::AppLocalizations& l)
{
    return {{
        {l.onboardingTitle1(), l.onboardingDesc1(), Glyph::terrain, argb(0xFF1A73E8), argb(0xFF4FC3F7)},
        {l.onboardingTitle2(), l.onboardingDesc2(), Glyph::route, argb(0xFF0D47A1), argb(0xFF1A73E8)},
        {l.onboardingTitle3(), l.onboardingDesc3(), Glyph::groups, argb(0xFF1565C0), argb(0xFF42A5F5)},
    }};
}

}  // namespace vrex
