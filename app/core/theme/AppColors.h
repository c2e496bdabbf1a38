#pragma once

#include <QColor>

namespace vrex {

// A colour written as one ARGB number (0xAARRGGBB), usable in constant expressions.
constexpr QColor argb(quint32 value)
{
    return QColor(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>(value & 0xFF), static_cast<int>(value >> 24));
}

// The colours that are the same in both modes.
namespace brand {
// The brand blue: the seed and primary colour, main buttons, focused borders, selected items.
inline constexpr QColor blue = argb(0xFF1769CC);
// Errors and destructive actions.
inline constexpr QColor errorRed = argb(0xFFEF4444);
// Success and presence: an upload done, a linked account, a module ready, a person online.
inline constexpr QColor successGreen = argb(0xFF10B981);
// Warnings: a hidden item's badge, a report about a wall.
inline constexpr QColor warningAmber = argb(0xFFF59E0B);
inline constexpr QColor white = argb(0xFFFFFFFF);
// The brand blue's lighter tint: the light end of blue gradients, drawn paths and marks on photos.
inline constexpr QColor lightBlue = argb(0xFF4490E0);
// The brand blue's deep shade: the dark end of blue gradients.
inline constexpr QColor deepBlue = argb(0xFF0C3E94);
// Fills that carry white text in both modes (a flash or a top, a confirm button): the deep green
// and orange that are also the light mode's success and warning.
inline constexpr QColor deepGreen = argb(0xFF047857);
inline constexpr QColor deepOrange = argb(0xFFC2410C);
// A state set aside (a migrated competition): the slate that is also the light mode's muted text.
inline constexpr QColor slate = argb(0xFF606C89);
// A flash (a send at the first try): its tint on the route's send tile, strip and comment badge,
// and its pin on a competition map.
inline constexpr QColor flashOrange = argb(0xFFFF6B35);
// A neutral grey that reads on both modes: a broken view's message, an untouched boulder's badge.
inline constexpr QColor neutralGrey = argb(0xFF9CA3AF);
// The near-black page of the full-screen viewers that show a photo or a paper sheet whole.
inline constexpr QColor viewerBackground = argb(0xFF111418);
// Notes (snack bars) of the dark mode.
inline constexpr QColor darkNoteBackground = argb(0xFF252839);
inline constexpr QColor darkNoteAction = lightBlue;
}  // namespace brand

// The opaque cover laid over the window while the session is swapped, by the stored mode.
namespace sessionCover {
inline constexpr QColor light = argb(0xFFF7F8FC);
inline constexpr QColor dark = argb(0xFF0F1120);
}  // namespace sessionCover

// The colour set of one mode: what every view paints with, named by role.
struct AppColors {
    QColor background;     // page background
    QColor surface;        // cards, dialogs, sheets, input fill, chips, bottom bar
    QColor textPrimary;    // main text
    QColor textSecondary;  // secondary text and icons
    QColor textMuted;      // small text, hints, unselected items
    QColor border;         // borders and dividers
    QColor frosted;        // translucent bar fill; opaque, the top of the page gradient
    QColor accent;         // the accent of the mode (the brand blue itself stays fixed)
    QColor success;
    QColor warning;

    // Each colour interpolated channel by channel (alpha included): t = 0 gives this set, 1 other.
    AppColors lerp(const AppColors& other, double t) const;

    bool operator==(const AppColors&) const = default;
};

// The two sets.
const AppColors& lightColors();
const AppColors& darkColors();

// One colour between two, channel by channel.
QColor lerpColor(const QColor& a, const QColor& b, double t);
// The colour with its alpha replaced (opacity 0..1), as "the accent at 12 %".
QColor withOpacity(QColor colour, double opacity);
// The colour made fully opaque.
QColor opaque(QColor colour);

}  // namespace vrex
