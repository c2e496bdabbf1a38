/*
 * Sets up a frameless, transparent scroll area, and a variant that reports its content's height
 * for a width so that a layout can give it just the room it needs.
 */
#include "core/widgets/FittedScrollArea.h"

#include "core/widgets/KitScrollBars.h"

namespace vrex {

PlainScrollArea::PlainScrollArea(QWidget* parent) : PlainScrollArea(PlainScrollBars{}, parent) {}

PlainScrollArea::PlainScrollArea(PlainScrollBars bars, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(bars.vertical);
    setHorizontalScrollBarPolicy(bars.horizontal);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // The desktop's style would draw its own bars, in its own colours whatever the mode.
    useKitScrollBars(this);
}

void PlainScrollArea::setWidget(QWidget* content)
{
    // The base call has to come first, as it switches the fill on and would undo the line below.
    // It is not virtual, so a call through a QScrollArea pointer bypasses this version.
    QScrollArea::setWidget(content);
    if (content) content->setAutoFillBackground(false);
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
