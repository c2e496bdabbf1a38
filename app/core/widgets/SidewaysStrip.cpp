#include "core/widgets/SidewaysStrip.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace vrex {

SidewaysStrip::SidewaysStrip(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

void SidewaysStrip::setWidget(QWidget* content)
{
    QScrollArea::setWidget(content);
    if (content) content->setAutoFillBackground(false);
}

void SidewaysStrip::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = horizontalScrollBar();
    const QPoint delta = event->angleDelta();
    const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    const bool canMove = step < 0 ? bar->value() < bar->maximum() : bar->value() > bar->minimum();
    if (step == 0 || !canMove) {
        event->ignore();
        return;
    }
    const QPoint pixels = event->pixelDelta();
    const int pixelStep = std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y();
    const int move = pixelStep != 0 ? pixelStep : step * bar->singleStep() * QApplication::wheelScrollLines() / 120;
    bar->setValue(bar->value() - move);
    event->accept();
}

}  // namespace vrex
