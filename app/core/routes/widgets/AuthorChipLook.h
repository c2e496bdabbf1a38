#pragma once

// How an author's chip looks from the author's profile, apart from the widget: which supporter
// badge it carries and the colours that badge gives it.
#include <QColor>

#include <optional>

namespace vrex {

struct AppUser;
struct SupportTier;

namespace authorChipLook {
inline constexpr double primaryFillOpacity = 0.13;
inline constexpr double fillOpacity = 0.08;
inline constexpr double outlineOpacity = 0.28;
inline constexpr double avatarFillOpacity = 0.15;
// The badge's colour in hue, saturation and lightness, lightened or darkened for the mode.
inline constexpr double darkLightness = 0.72;
inline constexpr double lightLightness = 0.34;
inline constexpr double saturationShare = 0.9;
}  // namespace authorChipLook

// The chip's badge: the product's own ("vrex") when the profile's badge ids name it, else the heart
// ("heart"), else the tier the profile's support buys (supportTierForUser); none without a profile.
const SupportTier* authorChipBadge(const std::optional<AppUser>& profile);

struct AuthorChipColours {
    // The badge's colour, or the brand blue without a badge.
    QColor base;
    // The name and the initial: the mode's accent without a badge, else the base in the mode's
    // lightness.
    QColor text;
    QColor fill;
    // A thin line round a badged chip; none without a badge.
    std::optional<QColor> outline;
    QColor avatarFill;

    bool operator==(const AuthorChipColours&) const = default;
};

// The colours of a chip with the badge (none: without one), the primary chip (the creator's)
// filled more strongly.
AuthorChipColours authorChipColours(const SupportTier* badge, bool primary, bool dark, QColor accent);

}  // namespace vrex
