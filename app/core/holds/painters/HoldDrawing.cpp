/*
 * Maps hold types and marker sizes to the painters' shared values.
 */
#include "core/holds/painters/HoldDrawing.h"

#include <algorithm>

namespace vrex {

QColor holdTypeColour(HoldType type) { return QColor::fromRgba(holdTypeArgb(type)); }

double holdSizeFactor(HoldMarkerSize size)
{
    switch (size) {
    case HoldMarkerSize::small: return 0.45;
    case HoldMarkerSize::medium: return 0.75;
    case HoldMarkerSize::large: return 1.5;
    }
    return 0.75;
}

// Small (0.45) and medium (0.75) both rise to 0.85; large (1.5) drops to 1.2.
double holdLineFactor(HoldMarkerSize size) { return std::clamp(holdSizeFactor(size), 0.85, 1.2); }

}  // namespace vrex
