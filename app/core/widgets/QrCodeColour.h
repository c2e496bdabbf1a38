#pragma once

#include <QColor>

class QWidget;

namespace vrex {

// The colour of a QR code the app shows on its own surface: the brand blue on the light theme,
// white on the dark one (the decoder reads both).
QColor qrCodeColour(const QWidget* widget);

}  // namespace vrex
