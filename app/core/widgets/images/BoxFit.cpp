/*
 * Works out which part of a picture is drawn and where in its box. Each fit changes the source
 * size, the target size or both, starting from the whole picture and the whole box; the alignment
 * then places the two rectangles. A separate helper pins a widget's width, height or both.
 */
#include "core/widgets/images/BoxFit.h"

#include <QWidget>

#include <algorithm>

namespace vrex {

namespace {

// Where a rectangle of `size` goes within `outer` for the alignment (centre unless told).
QRectF alignWithin(QSizeF size, const QRectF& outer, Qt::Alignment alignment)
{
    // Centred on both axes first; a flag then overrides its own axis only, so AlignTop alone stays
    // centred across.
    double x = outer.left() + (outer.width() - size.width()) / 2;
    double y = outer.top() + (outer.height() - size.height()) / 2;
    if (alignment & Qt::AlignLeft) x = outer.left();
    if (alignment & Qt::AlignRight) x = outer.right() - size.width();
    if (alignment & Qt::AlignTop) y = outer.top();
    if (alignment & Qt::AlignBottom) y = outer.bottom() - size.height();
    return QRectF(QPointF(x, y), size);
}

}  // namespace

FittedRects fitImage(BoxFit fit, QSizeF imageSize, const QRectF& box, Qt::Alignment alignment)
{
    // Empty sizes give two empty rectangles, and the divisions below can rely on sizes above zero.
    if (imageSize.isEmpty() || box.isEmpty()) return {};
    const QSizeF boxSize = box.size();
    QSizeF sourceSize = imageSize;
    QSizeF targetSize = boxSize;
    switch (fit) {
    case BoxFit::fill:
        break;
    case BoxFit::contain:
        targetSize = imageSize.scaled(boxSize, Qt::KeepAspectRatio);
        break;
    case BoxFit::cover:
        // The box's shape is scaled to fit inside the picture, and that part is drawn: for a
        // picture of 400 by 300 and a box of 100 by 100 it is 300 by 300.
        sourceSize = boxSize.scaled(imageSize, Qt::KeepAspectRatio);
        break;
    case BoxFit::fitWidth:
        // A box wider in shape than the picture has too little height, so the picture is cropped:
        // 400 by 300 in a box of 200 by 100 draws 400 by 200 of it. In a box of 100 by 100 all of
        // it is drawn, 100 by 75.
        if (boxSize.width() / boxSize.height() > imageSize.width() / imageSize.height()) {
            sourceSize = QSizeF(imageSize.width(), imageSize.width() * boxSize.height() / boxSize.width());
        } else {
            targetSize = QSizeF(boxSize.width(), boxSize.width() * imageSize.height() / imageSize.width());
        }
        break;
    case BoxFit::fitHeight:
        // The same comparison with the roles swapped: here the wider box leaves space at the sides
        // and the narrower one crops the width.
        if (boxSize.width() / boxSize.height() > imageSize.width() / imageSize.height()) {
            targetSize = QSizeF(boxSize.height() * imageSize.width() / imageSize.height(), boxSize.height());
        } else {
            sourceSize = QSizeF(imageSize.height() * boxSize.width() / boxSize.height(), imageSize.height());
        }
        break;
    case BoxFit::none:
        // Equal source and target sizes mean no scaling; each axis is cropped only where the
        // picture exceeds the box.
        sourceSize = QSizeF(std::min(imageSize.width(), boxSize.width()), std::min(imageSize.height(), boxSize.height()));
        targetSize = sourceSize;
        break;
    case BoxFit::scaleDown:
        targetSize = imageSize.width() <= boxSize.width() && imageSize.height() <= boxSize.height()
                         ? imageSize
                         : imageSize.scaled(boxSize, Qt::KeepAspectRatio);
        break;
    }
    // The same alignment picks the visible part of the picture and places it in the box.
    return {alignWithin(sourceSize, QRectF(QPointF(0, 0), imageSize), alignment),
            alignWithin(targetSize, box, alignment)};
}

void fixBoxExtent(QWidget& box, std::optional<int> width, std::optional<int> height)
{
    if (width && height) {
        box.setFixedSize(*width, *height);
    } else if (width) {
        box.setFixedWidth(*width);
    } else if (height) {
        box.setFixedHeight(*height);
    }
}

}  // namespace vrex
