/*
 * Draws a translucent rounded chip and keeps one child widget centred on it. Both the constructor
 * and later swaps go through setChild, which takes over the child and deletes the one before;
 * placeChild then centres it, and does so again on a resize.
 */
#include "features/walls/presentation/detail/hero/PhotoChrome.h"

#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"

#include <QPainter>

namespace vrex {

PhotoChrome::PhotoChrome(QWidget* child, QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
    setChild(child);
}

void PhotoChrome::setChild(QWidget* child)
{
    // Setting the present child again must stop here, or the next line would delete the very
    // widget being installed.
    if (child_ == child) return;
    delete child_;
    child_ = child;
    if (child_) {
        child_->setParent(this);
        child_->show();
        placeChild();
    }
}

void PhotoChrome::placeChild()
{
    if (!child_) return;
    // A child that has no size yet gets its size hint; one with a fixed size keeps it. A 20 px
    // icon on the 40 px chip lands at 10, 10.
    const QSize size = child_->size().isEmpty() ? child_->sizeHint() : child_->size();
    child_->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void PhotoChrome::resizeEvent(QResizeEvent*)
{
    placeChild();
}

void PhotoChrome::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(onPhoto::veil, veil));
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

}  // namespace vrex
