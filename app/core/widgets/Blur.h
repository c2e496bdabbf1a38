#pragma once

#include "core/theme/AppTheme.h"

#include <QImage>
#include <QPainterPath>

class QPainter;

namespace vrex {

// The Gaussian sigma of a shadow's blur radius (as the design tools define it).
double blurSigma(double blurRadius);

// The image blurred with a Gaussian of the sigma (three box passes each way), in premultiplied ARGB.
QImage blurred(const QImage& image, double sigma);

// Paints the shadow of a shape: the shape filled with the shadow's colour, blurred, moved by its
// offset. Drawn under the shape (call before painting the shape itself).
void paintShadow(QPainter& painter, const QPainterPath& shape, const Shadow& shadow);

}  // namespace vrex
