#pragma once

// The colours of the looks one widget or painter has of its own (a card's gradient, a page's dark
// field, a slider's track, a mark over a photo), each stated here once so a look changes in one
// place. A look that follows the mode is a `ModeColours` with its light and its dark value, picked
// by the mode of the widget's place (`drawPadHelpColours.of(isDarkAt(this))`); the others are the
// same in both modes, each saying why (they lie on a photo or on a fill of their own).
#include "core/theme/AppColors.h"

namespace vrex {

// A look's colours in the light and in the dark mode.
template <class Colours>
struct ModeColours {
    Colours light;
    Colours dark;

    constexpr const Colours& of(bool darkMode) const { return darkMode ? dark : light; }
};

// ---- Looks that follow the mode ----

// The app's background (`VrexBackground`): under the frosted top, a tint at a fifth of the height and
// a lower one at the middle, easing into the mode's background, with a violet glow from the top
// right corner.
struct BackgroundGlowColours {
    QColor middle;
    QColor lower;
    QColor glow;
};
inline constexpr ModeColours<BackgroundGlowColours> backgroundGlowColours{
    .light = {argb(0xFFD3E3FB), argb(0xFFE3ECFA), argb(0x55C9B8FF)},
    .dark = {argb(0xFF16204A), argb(0xFF111430), argb(0x33635BFF)}};

// The tint the desktop side bar mixes into the page for its field, border and rows: darker on light,
// lighter on dark.
inline constexpr ModeColours<QColor> sidebarTint{.light = argb(0xFF000000), .dark = argb(0xFFFFFFFF)};

// The profile hero's gradient, from its start into the mode's surface.
inline constexpr ModeColours<QColor> profileHeroGradientStart{.light = argb(0xFFEAF2FD), .dark = argb(0xFF1B2440)};

// A competition boulder's zone: its text and icon on the mode's surface (the fill is
// `compStatusZoneFill`).
inline constexpr ModeColours<QColor> compStatusZoneText{.light = argb(0xFF6D28D9), .dark = argb(0xFFB79CF7)};

// The generator's help box beside the drawing pad: a light blue box on light, a deep blue one on dark.
struct DrawPadHelpColours {
    QColor fill;
    QColor icon;
};
inline constexpr ModeColours<DrawPadHelpColours> drawPadHelpColours{
    .light = {argb(0xFFE3F2FD), brand::blue},
    .dark = {argb(0xFF16304D), argb(0xFF64B5F6)}};

// The veil over the home's find-a-boulder picture, at an opacity: it fades the art into the mode.
inline constexpr ModeColours<QColor> findBoulderVeil{.light = argb(0xFFFFFFFF), .dark = argb(0xFF000000)};

// The walls page's side pill's glass fill, at an opacity.
inline constexpr ModeColours<QColor> wallsSidePillFill{.light = brand::white, .dark = argb(0xFF1C2433)};

// ---- Looks the same in both modes ----

// The pinned competition card: white text on its own gradient, open or locked.
struct PinnedCompCardColours {
    QColor openStart;
    QColor openEnd;
    QColor lockedStart;
    QColor lockedEnd;
};
inline constexpr PinnedCompCardColours pinnedCompCardColours{argb(0xFF2F86EB), argb(0xFF0F4FA8),
                                                             argb(0xFF9AA3AE), argb(0xFF5F6873)};

// The profile hero's badge chips: each badge's colour, its pill at 12 % of it.
struct ProfileHeroChipColours {
    QColor vrex;
    QColor heart;
};
inline constexpr ProfileHeroChipColours profileHeroChipColours{argb(0xFF2F6FCF), argb(0xFFE5484D)};

// The update banner: white text on its own gradient, left to right.
struct UpdateBannerColours {
    QColor start;
    QColor end;
};
inline constexpr UpdateBannerColours updateBannerColours{argb(0xFF1E88E5), argb(0xFF1565C0)};

// The dimming under the update panels: black at 38 %, and at 26 % under the small one shown while
// the updater looks.
struct UpdatePanelBarriers {
    QColor offer;
    QColor checking;
};
inline constexpr UpdatePanelBarriers updatePanelBarriers{argb(0x61000000), argb(0x42000000)};

// The small detail line of the friendly error view, which draws the same with or without a theme
// above it.
inline constexpr QColor friendlyErrorDetail = argb(0xFFB8BEC8);

// An image's placeholder while it loads or when it failed: the photo blue at 7 % with its glyph.
inline constexpr QColor imagePlaceholderBlue = argb(0xFF1E88E5);

// The text of the hidden badge, on its amber fill.
inline constexpr QColor hiddenBadgeTextColour = argb(0xFFB45309);

// The competition password page shown on a screen for the room: a dark page in both modes.
struct CompPasswordPageColours {
    QColor background;
    QColor foreground;
    QColor secondary;
};
inline constexpr CompPasswordPageColours compPasswordPageColours{argb(0xFF10141C), argb(0xFFF5F7FA),
                                                                 argb(0xFFB8C0CC)};

// A competition boulder's zone: the fill that carries white text (its text is
// `compStatusZoneText`).
inline constexpr QColor compStatusZoneFill = argb(0xFF6D28D9);

// The competition map's stand-in while its plan loads or when it failed, as the plan's paper.
inline constexpr QColor compMapStandIn = argb(0xFFE5E7EB);

// The dark red of the account deletion sheet: its title, the seconds and the confirm button.
inline constexpr QColor deleteAccountRed = argb(0xFFC62828);

// The route's perceived-difficulty slider: the track from easy to hard, the thumb pale while it
// shows opinions rather than votes.
struct DifficultySliderColours {
    QColor trackStart;
    QColor trackEnd;
    QColor paleThumb;
    QColor thumb;
};
inline constexpr DifficultySliderColours difficultySliderColours{argb(0xFFBED9FF), argb(0xFF1F5FBF),
                                                                 argb(0xFF94B2DE), argb(0xFF1F5FBF)};

// The administrator's delete disc on a comment, white cross on it.
inline constexpr QColor commentAdminDeleteFill = argb(0xFFE53935);

// The friend-link page's done colour: its symbol and bar.
inline constexpr QColor friendJoinDone = argb(0xFF16A34A);

// The training picture-in-picture's field when its phase has no colour.
inline constexpr QColor trainingPipFallback = argb(0xFFA0A0A4);

// The near-black page of the wall's photo viewer in the dark mode (the light mode shows the page's
// own background).
inline constexpr QColor wallPhotoViewerDarkPage = argb(0xFF111A28);

// The generator library's template card: the shade over its picture, deep at the bottom, a blue
// breath in the middle and a light blue at the top.
struct TemplateCardShadeColours {
    QColor bottom;
    QColor middle;
    QColor top;
};
inline constexpr TemplateCardShadeColours templateCardShadeColours{argb(0xFF0A2B63), argb(0xFF1D5FD6),
                                                                   argb(0xFF3B82F6)};

// ---- Marks over a photo or a plan: the same in both modes, as what lies under them ----

// Holds in the editor: the outline of feet holds, and holds flagged as overlapping (the overlap
// note's tint takes the same red).
namespace holdMarks {
inline constexpr QColor feetOutline = argb(0xFF263238);
inline constexpr QColor overlap = argb(0xFFE53935);
}  // namespace holdMarks

// The route's dot on its wall's plan.
inline constexpr QColor planRouteDot = argb(0xFF1A73E8);

// The generator's dyno drawing: the hands in pink, the feet in cyan.
struct DynoMarkColours {
    QColor hand;
    QColor foot;
};
inline constexpr DynoMarkColours dynoMarkColours{argb(0xFFFF2DAA), argb(0xFF19E0FF)};

// A generated route's band over its photo, and the foot search areas a foot was taken from.
struct RouteBandColours {
    QColor band;
    QColor usedFootArea;
};
inline constexpr RouteBandColours routeBandColours{argb(0xFF64B5F6), argb(0xFFFF9800)};

// The template editor's label pills (white bold text on them) for the start, the feet and the top.
struct TemplatePillColours {
    QColor start;
    QColor feet;
    QColor top;
};
inline constexpr TemplatePillColours templatePillColours{argb(0xF21E6B34), argb(0xF237474F), argb(0xF28A6000)};

}  // namespace vrex
