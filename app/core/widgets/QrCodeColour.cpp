/*
 * Picks the QR colour by whether the widget's place is dark.
 */
#include "core/widgets/QrCodeColour.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"

namespace vrex {

QColor qrCodeColour(const QWidget* widget) { return isDarkAt(widget) ? brand::white : brand::blue; }

}  // namespace vrex
