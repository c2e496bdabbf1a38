/*
 * Scrolls a row of items sideways from either wheel axis, and passes the event on when the strip
 * can't move that way.
 */
#include "core/widgets/SidewaysStrip.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace vrex {

SidewaysStrip::SidewaysStrip(QWidget* parent)
    : PlainScrollArea({.vertical = Qt::ScrollBarAlwaysOff, .horizontal = Qt::ScrollBarAlwaysOff}, parent)
{
    // The items keep their own width; the strip moves along them.
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
}

void SidewaysStrip::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = horizontalScrollBar();
    const QPoint delta = event->angleDelta();
    // The larger axis wins, so a plain vertical wheel works too.
    const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    // A negative step moves towards the end, a positive one towards the start.
    const bool canMove = step < 0 ? bar->value() < bar->maximum() : bar->value() > bar->minimum();
    if (step == 0 || !canMove) {
        event->ignore();
        return;
    }
    const QPoint pixels = event->pixelDelta();
    const int pixelStep = std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y();
    // Touchpad pixels are used as they are. A wheel notch is 120 units: with a single step of 20
    // and 3 lines, -120 gives -60, and the bar moves 60 forward.
    const int move = pixelStep != 0 ? pixelStep : step * bar->singleStep() * QApplication::wheelScrollLines() / 120;
    bar->setValue(bar->value() - move);
    event->accept();
}

}  // namespace vrex
