#pragma once

#include "core/qr/QrMatrix.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace vrex {

// Draws the code into the square target (the largest square centred in it), edge to edge: every
// dark data module as a round dot one module wide, and each finder pattern as a round eye (a ring
// one module thick around a dot three modules wide), all in the colour. Nothing is drawn for the
// light modules, so whatever lies beneath shows; the quiet zone is the caller's (the space around
// the target must be as light, or as dark, as the light modules).
void paintQrCode(QPainter& painter, const QRectF& target, const QrMatrix& matrix, const QColor& colour);

// Draws the code into the square target (the largest square centred in it), edge to edge, as the
// plain square modules of the standard (eyes included), in the colour; crisp at whole-pixel module
// sizes, for codes shown to cameras far away (a projector, a printed page).
void paintQrSquares(QPainter& painter, const QRectF& target, const QrMatrix& matrix, const QColor& colour);

// The code of the text drawn on a square picture `size` pixels wide over the background, with a
// quiet zone of `quietModules` modules around it; a null image when the text has no code.
QImage renderQrCode(const QString& text, int size, const QColor& colour, const QColor& background,
                    int quietModules = 4);

}  // namespace vrex
