#include "core/widgets/FittedScrollArea.h"

namespace vrex {

PlainScrollArea::PlainScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

FittedScrollArea::FittedScrollArea(QWidget* parent) : PlainScrollArea(parent) {}

int FittedScrollArea::heightForWidth(int width) const
{
    const QWidget* content = widget();
    if (!content) return 0;
    return content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
}

QSize FittedScrollArea::sizeHint() const
{
    return widget() ? widget()->sizeHint() : QSize();
}

}  // namespace vrex
