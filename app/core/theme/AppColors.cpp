/*
 * Defines the light and dark colour sets and the small colour operations the theme is built with.
 * Each set is a function-local static returned by const reference, so callers share one copy.
 * AppColors::lerp blends two whole sets by applying lerpColor to every role.
 */
#include "core/theme/AppColors.h"

#include <algorithm>
#include <cmath>

namespace vrex {

const AppColors& lightColors()
{
    // Only frosted is translucent here: alpha 0xE0 is 224 of 255, about 88 %.
    static const AppColors colors{
        .background = argb(0xFFEBF1FB),
        .surface = argb(0xFFFFFFFF),
        .textPrimary = argb(0xFF16203A),
        .textSecondary = argb(0xFF55627F),
        .textMuted = brand::slate,
        .border = argb(0xFFD9E2F2),
        .frosted = argb(0xE0F3F7FE),
        .accent = brand::blue,
        .success = brand::deepGreen,
        .warning = brand::deepOrange,
    };
    return colors;
}

const AppColors& darkColors()
{
    // Frosted is again the only translucent role, at 0xD1, 209 of 255 or about 82 %.
    static const AppColors colors{
        .background = argb(0xFF0F1120),
        .surface = argb(0xFF1A1D2E),
        .textPrimary = argb(0xFFF0F1F8),
        .textSecondary = argb(0xFF9BA3B8),
        .textMuted = argb(0xFF8A90A6),
        .border = argb(0xFF262A3E),
        .frosted = argb(0xD1151828),
        .accent = argb(0xFF6AA6F0),
        .success = argb(0xFF34D399),
        .warning = argb(0xFFFB923C),
    };
    return colors;
}

QColor lerpColor(const QColor& a, const QColor& b, double t)
{
    const auto channel = [t](int from, int to) {
        // Rounds to the nearest step and keeps the result a valid channel when t leaves 0 to 1:
        // from 200 to 250 at t = 1.2 gives 260, stored as 255.
        return std::clamp(static_cast<int>(std::lround(from + (to - from) * t)), 0, 255);
    };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  channel(a.alpha(), b.alpha()));
}

QColor withOpacity(QColor colour, double opacity)
{
    // The old alpha is replaced, not multiplied, so a translucent colour loses its own.
    colour.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    return colour;
}

QColor opaque(QColor colour)
{
    colour.setAlpha(255);
    return colour;
}

AppColors AppColors::lerp(const AppColors& other, double t) const
{
    // A role added to AppColors must be added here too, or a blended set would hold an invalid
    // default colour for it.
    return AppColors{
        .background = lerpColor(background, other.background, t),
        .surface = lerpColor(surface, other.surface, t),
        .textPrimary = lerpColor(textPrimary, other.textPrimary, t),
        .textSecondary = lerpColor(textSecondary, other.textSecondary, t),
        .textMuted = lerpColor(textMuted, other.textMuted, t),
        .border = lerpColor(border, other.border, t),
        .frosted = lerpColor(frosted, other.frosted, t),
        .accent = lerpColor(accent, other.accent, t),
        .success = lerpColor(success, other.success, t),
        .warning = lerpColor(warning, other.warning, t),
    };
}

}  // namespace vrex
