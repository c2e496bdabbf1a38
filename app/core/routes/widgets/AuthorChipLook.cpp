/*
 * Turns a profile into a badge and a badge into the chip's colours, with no state of its own; the
 * badge chosen by the first function is the input of the second.
 */
#include "core/routes/widgets/AuthorChipLook.h"

#include "core/account/AppUser.h"
#include "core/support/SupportTiers.h"
#include "core/theme/AppColors.h"

#include <algorithm>

namespace vrex {

const SupportTier* authorChipBadge(const std::optional<AppUser>& profile)
{
    if (!profile) return nullptr;
    // The order decides which badge wins: a profile holding both ids gets the product badge, and
    // its support tier is not consulted.
    if (profile->supportBadgeIds.contains(productSupportBadge().id)) return &productSupportBadge();
    if (profile->supportBadgeIds.contains(heartSupportBadge().id)) return &heartSupportBadge();
    return supportTierForUser(profile->supportTierCents, profile->supportTierId);
}

AuthorChipColours authorChipColours(const SupportTier* badge, bool primary, bool dark, QColor accent)
{
    namespace look = authorChipLook;
    AuthorChipColours colours;
    colours.base = badge ? badge->colour : brand::blue;
    if (badge) {
        const QColor hsl = colours.base.toHsl();
        // A grey has no hue; Qt answers -1 for it.
        const float hue = std::max(0.0f, hsl.hslHueF());
        // A saturation of 0.8 becomes 0.72.
        const float saturation = std::clamp(hsl.hslSaturationF() * float(look::saturationShare), 0.0f, 1.0f);
        const float lightness = float(dark ? look::darkLightness : look::lightLightness);
        // Only the lightness is fixed by the mode, so badges of different brightness give names of
        // equal lightness.
        colours.text = QColor::fromHslF(hue, saturation, lightness).toRgb();
        colours.outline = withOpacity(colours.base, look::outlineOpacity);
    } else {
        colours.text = accent;
    }
    // Both fills are thinned from the base colour, not from the text colour, so they do not depend
    // on the mode.
    colours.fill = withOpacity(colours.base, primary ? look::primaryFillOpacity : look::fillOpacity);
    colours.avatarFill = withOpacity(colours.base, look::avatarFillOpacity);
    return colours;
}

}  // namespace vrex
