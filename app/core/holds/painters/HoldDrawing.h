#pragma once

#include "core/routes/HoldMarkerSize.h"
#include "core/routes/HoldType.h"
#include "core/theme/AppColors.h"

#include <QColor>

namespace vrex {

// The drawing values every hold painter shares: the colour of each hold type, the radius factor of
// each marker size and the factor its lines and blurs follow. Both themes draw holds alike.
// (Translucent colours: `withOpacity` of the theme; the feet outline and the overlap red:
// `holdMarks` of the theme.)

// The marker colour of the type (the same in light and dark).
QColor holdTypeColour(HoldType type);

// The factor a marker's radius is scaled by: small 0.45, medium 0.75, large 1.5.
double holdSizeFactor(HoldMarkerSize size);

// The size factor clamped to 0.85..1.2: line widths and blurs follow it, so small and medium holds
// get the same lines.
double holdLineFactor(HoldMarkerSize size);

}  // namespace vrex
