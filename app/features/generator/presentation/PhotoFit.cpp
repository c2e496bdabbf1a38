#include "features/generator/presentation/PhotoFit.h"

#include <algorithm>
#include <cmath>

namespace vrex {

QRectF fitPhotoRect(QSizeF size, double aspect, double margin)
{
    // The negated comparison also catches NaN, which would pass a plain aspect <= 0 test.
    if (!(aspect > 0) || !std::isfinite(aspect)) aspect = unknownPhotoAspect;
    double w = std::max(size.width() - 2 * margin, 1.0);
    double h = std::max(size.height() - 2 * margin, 1.0);
    // A 400 × 400 size with aspect 0.75 would need height 533, so the width becomes 300 and x
    // starts at 50.
    if (w / aspect > h) w = aspect * h;
    else h = w / aspect;
    return {(size.width() - w) / 2, (size.height() - h) / 2, w, h};
}

double photoAspectOf(int photoW, int photoH)
{
    if (photoW >= 1 && photoH >= 1) return static_cast<double>(photoW) / photoH;
    return unknownPhotoAspect;
}

}  // namespace vrex
