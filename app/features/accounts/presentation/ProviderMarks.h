#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace vrex {

// The sign-in providers' marks, drawn with QPainter so they stay sharp at any size: Google's
// four-colour "G" and Apple's apple (in the given colour). Each fills the square it is given.
void paintGoogleMark(QPainter& painter, const QRectF& square);
void paintAppleMark(QPainter& painter, const QRectF& square, const QColor& color);

}  // namespace vrex
