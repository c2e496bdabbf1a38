#pragma once

#include <QRectF>
#include <QSizeF>
#include <Qt>

#include <optional>

class QWidget;

namespace vrex {

// How a picture is fitted into the box it is shown in.
enum class BoxFit {
    cover,      // fills the box, cropping what sticks out
    contain,    // all of it, as large as fits
    fill,       // stretched to the box
    fitWidth,   // the box's width, cropped or letterboxed in height
    fitHeight,  // the box's height, cropped or letterboxed in width
    none,       // its own size
    scaleDown,  // contain, but never enlarged
};

// The part of the picture that is drawn and where it goes in the box, placed by the alignment.
struct FittedRects {
    QRectF source;
    QRectF target;
};
FittedRects fitImage(BoxFit fit, QSizeF imageSize, const QRectF& box, Qt::Alignment alignment = Qt::AlignCenter);

// Fixes the box's width and height where they are given; the other follows the layout.
void fixBoxExtent(QWidget& box, std::optional<int> width, std::optional<int> height);

}  // namespace vrex
