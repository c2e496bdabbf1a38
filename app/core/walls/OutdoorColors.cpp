/*
 * Places colours on a tint scale from 0 to 1, finds a free place on it for a new area and turns
 * stored rock names into labels. The overloads taking a widget only look up its theme and pass on
 * to the ones that take plain values. Both scale functions clamp to 0..1, but a value that is not
 * finite reads as 0 when a colour is asked for and is left out when a free place is sought.
 */
#include "core/walls/OutdoorColors.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vrex {

namespace {

namespace outdoorColorsMetrics {
inline constexpr double softDark = 0.22;
inline constexpr double softLight = 0.11;
inline constexpr double cardDark = 0.16;
inline constexpr double cardLight = 0.09;
}  // namespace outdoorColorsMetrics

// Green, olive, amber, rust, brown.
constexpr std::array<QRgb, 5> outdoorTintPalette = {0xFF2F8A5B, 0xFF7E9A2F, 0xFFD9892B, 0xFFB4532A, 0xFF6E4A2E};

}  // namespace

QColor OutdoorColors::soft(bool dark)
{
    return withOpacity(QColor::fromRgba(green), dark ? outdoorColorsMetrics::softDark : outdoorColorsMetrics::softLight);
}

QColor OutdoorColors::soft(const QWidget* context) { return soft(isDarkAt(context)); }

QColor OutdoorColors::cardFor(const QColor& surface, bool dark, const QColor& tint)
{
    return lerpColor(surface, tint, dark ? outdoorColorsMetrics::cardDark : outdoorColorsMetrics::cardLight);
}

QColor OutdoorColors::cardFor(const QWidget* context, const QColor& tint)
{
    return cardFor(colorsOf(context).surface, isDarkAt(context), tint);
}

QColor outdoorTint(std::optional<double> tint)
{
    double t = tint.value_or(0.0);
    if (!std::isfinite(t)) t = 0.0;  // no position on the scale: the first colour
    // Five colours make four equal segments. A tint of 0.6 gives x = 2.4, so segment 2 is mixed
    // 0.4 of the way from amber to rust.
    const double x = 4.0 * std::clamp(t, 0.0, 1.0);
    // A tint of 1 gives x = 4; capped at segment 3 with a fraction of 1 it yields the last colour
    // and never reads past the palette.
    const int segment = std::clamp(static_cast<int>(std::floor(x)), 0, 3);
    const auto index = static_cast<std::size_t>(segment);
    return lerpColor(QColor::fromRgba(outdoorTintPalette[index]), QColor::fromRgba(outdoorTintPalette[index + 1]),
                     x - segment);
}

// Seeks the point farthest from its nearest neighbour. For 0.2 and 0.9 the start is 0.2 away, the
// middle 0.35 and the end 0.1, so the result is 0.55.
double freshOutdoorTint(const std::vector<double>& tints)
{
    std::vector<double> sorted;
    sorted.reserve(tints.size());
    for (double tint : tints) {
        if (std::isfinite(tint)) sorted.push_back(std::clamp(tint, 0.0, 1.0));
    }
    if (sorted.empty()) return 0.0;
    std::sort(sorted.begin(), sorted.end());
    double candidate = 0.0;
    // The ends have a neighbour on one side only, so their whole distance is compared with half of
    // an inner gap. Ties keep the earlier place: a single 0.5 gives 0.
    double bestGap = sorted.front();
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const double half = (sorted[i] - sorted[i - 1]) / 2.0;
        if (half > bestGap) {
            bestGap = half;
            candidate = sorted[i - 1] + half;
        }
    }
    if (1.0 - sorted.back() > bestGap) candidate = 1.0;
    return std::round(candidate * 10000.0) / 10000.0;
}

QString rockLabel(const QWidget* context, const QString& rock)
{
    // Names are compared without outer spaces and case, and accented ones also match without their
    // accents.
    const QString key = rock.trimmed().toLower();
    if (key.isEmpty()) return rock;
    const auto l = l10nOf(context);
    if (key == QStringLiteral("andezit")) return l->rockAndesite();
    if (key == QStringLiteral("kremenec")) return l->rockQuartzite();
    if (key == QStringLiteral("pieskovec")) return l->rockSandstone();
    if (key == QStringLiteral("rula")) return l->rockGneiss();
    if (key == QStringLiteral("travertín") || key == QStringLiteral("travertin")) return l->rockTravertine();
    if (key == QStringLiteral("vápenec") || key == QStringLiteral("vapenec")) return l->rockLimestone();
    if (key == QStringLiteral("zlepenec")) return l->rockConglomerate();
    if (key == QStringLiteral("ílovec") || key == QStringLiteral("ilovec")) return l->rockClaystone();
    if (key == QStringLiteral("žula") || key == QStringLiteral("zula")) return l->rockGranite();
    return rock;
}

}  // namespace vrex
