#pragma once

#include "core/theme/AppColors.h"
#include "core/theme/LookColours.h"
#include "features/generator/presentation/RouteBand.h"

#include <QColor>
#include <QSizeF>

class QPainter;

namespace vrex {

namespace routeBandLook {
// The band's colour wherever it is drawn.
inline constexpr QColor blue = routeBandColours.band;
inline constexpr double bandFillOpacity = 0.20;
inline constexpr double bandOutlineOpacity = 0.80;
inline constexpr double bandOutlineWidth = 1.5;
inline constexpr double guideLineWidth = 2;
// Foot search areas: the ones a foot was taken from in orange, the others faint white.
inline constexpr QColor usedOrange = routeBandColours.usedFootArea;
inline constexpr double usedFillOpacity = 0.18;
inline constexpr double usedOutlineOpacity = 0.90;
inline constexpr double usedOutlineWidth = 1.6;
inline constexpr double unusedOutlineOpacity = 0.35;
inline constexpr double unusedOutlineWidth = 1.0;
}  // namespace routeBandLook

// A route band over the photo it was laid on (fractions scaled by the canvas): the foot search
// areas, the band over them and its guide line on top.
class RouteBandPainter {
public:
    RouteBandPainter(RouteBandPtr band, QColor colour = routeBandLook::blue) : band_(std::move(band)), colour_(colour) {}

    void paint(QPainter& painter, QSizeF size) const;
    // Another band object.
    bool shouldRepaint(const RouteBandPainter& old) const { return band_ != old.band_; }

    const RouteBandPtr& band() const { return band_; }

private:
    RouteBandPtr band_;
    QColor colour_;
};

}  // namespace vrex
