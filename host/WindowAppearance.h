#pragma once

#include <QString>

class QWidget;

namespace vrex::host {

// The window's light or dark look, or none of its own so that it follows the desktop's setting.
enum class Appearance { System, Light, Dark };

// Only the exact texts "light" and "dark" choose a look; anything else follows the desktop.
Appearance appearanceFromText(const QString* text);

// Gives the window the palette of the appearance; System restores the desktop's palette.
void applyAppearance(QWidget& window, Appearance appearance);

}  // namespace vrex::host
