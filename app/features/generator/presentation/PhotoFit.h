#pragma once

#include <QRectF>
#include <QSizeF>

namespace vrex {

// The aspect of a template photo whose size is not known.
inline constexpr double unknownPhotoAspect = 0.75;

// The rectangle of a photo of that aspect (width / height) fitted into a size less the margin on
// every side, centred; never narrower or lower than 1 px. Route pages, full-screen pages and the
// draw pad lay their photo out by it.
QRectF fitPhotoRect(QSizeF size, double aspect, double margin = 0);
// width / height when both are at least 1, else the unknown aspect.
double photoAspectOf(int photoW, int photoH);

}  // namespace vrex
