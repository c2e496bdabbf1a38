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

// Whether a shadow made for a paint is kept for the next paint of the same shape. Most callers paint
// their shadow on every frame and want it kept; a caller that keeps the picture it paints into (a
// card's background) passes once, so the shadow is not held twice.
enum class ShadowKeeping { kept, once };

// Paints the shadow of a shape: the shape filled with the shadow's colour, blurred, moved by its
// offset. Drawn under the shape (call before painting the shape itself). A shadow already kept is
// used either way.
void paintShadow(QPainter& painter, const QPainterPath& shape, const Shadow& shadow,
                 ShadowKeeping keeping = ShadowKeeping::kept);

// The memory the kept shadows take, in bytes, to the KiB (for tests and diagnostics).
qsizetype keptShadowBytes();

}  // namespace vrex
