#pragma once

#include "core/theme/AppTheme.h"
#include "platform/router/ModalStyle.h"

namespace vrex {

// The look of the router's dialogs, sheets and notes under the theme.
router::ModalStyle modalStyleOf(const AppTheme& theme);

// Installs the theme where the platform paints outside the widget tree: the router's dialogs,
// sheets and notes, the palette of Qt's standard widgets, the standard page transition and the
// reduced-motion source it reads (the platform's setting); then repaints the open windows.
void installPlatformTheme(const AppTheme& theme);

}  // namespace vrex
