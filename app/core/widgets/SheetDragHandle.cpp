/*
 * Turns mouse and key events on the handle into the callbacks in SheetDragHandleActions. A left
 * press starts tracking, and moves then report their distance from that press once the threshold
 * is passed. The release either ends a drag or goes on to KeyTapDetector as a possible click,
 * which runs toggled. Each callback may be empty and is checked before its call.
 */
#include "core/widgets/SheetDragHandle.h"

#include "app/l10n/AppLocalizations.h"
#include "core/widgets/WidgetCatalogue.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace vrex {

namespace dhm = sheetDragHandleMetrics;

SheetDragHandle::SheetDragHandle(SheetDragHandleActions actions, QWidget* parent)
    : KeyTapDetector(parent), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("sheetDragHandle"));
    setRingRadius(dhm::ringRadius);
    setOnTap([this] {
        if (actions_.toggled) actions_.toggled();
    });
    setCursor(Qt::SizeVerCursor);
    setAccessibleName(catalogueOrFallback(this)->sheetResizeHandle());
}

void SheetDragHandle::keyPressEvent(QKeyEvent* event)
{
    // Both arrows are accepted even when stepped is empty, so they don't travel on to a parent;
    // other keys go to KeyTapDetector.
    const int key = event->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        event->accept();
        if (actions_.stepped) actions_.stepped(key == Qt::Key_Up ? 1 : -1);
        return;
    }
    KeyTapDetector::keyPressEvent(event);
}

void SheetDragHandle::mousePressEvent(QMouseEvent* event)
{
    KeyTapDetector::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // Measured on the screen: the handle itself moves with the sheet while dragged.
    pressY_ = event->globalPosition().y();
    tracking_ = true;
    dragging_ = false;
    // Runs on each left press, also one that turns out to be a click, so it must not be read as
    // the start of a drag.
    if (actions_.started) actions_.started();
}

void SheetDragHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!tracking_) {
        event->ignore();
        return;
    }
    event->accept();
    const int up = static_cast<int>(std::lround(pressY_ - event->globalPosition().y()));
    // With a press at y 500, a move to 497 gives 3 and is dropped, while 496 gives 4 and starts
    // the drag. From then on small distances count too, so the sheet can be brought back to where
    // it began.
    if (!dragging_ && std::abs(up) < dhm::dragThreshold) return;
    dragging_ = true;
    if (actions_.dragged) actions_.dragged(up);
}

void SheetDragHandle::mouseReleaseEvent(QMouseEvent* event)
{
    // Read and cleared in one step, so isDragging() is already false when the base class handles
    // the release.
    const bool dragged = std::exchange(dragging_, false);
    tracking_ = false;
    if (dragged && event->button() == Qt::LeftButton) {
        // A drag is no click: the press ends outside, so it runs no toggle.
        QMouseEvent outside(QEvent::MouseButtonRelease, QPointF(-1, -1), event->globalPosition(), Qt::LeftButton,
                            Qt::NoButton, event->modifiers());
        KeyTapDetector::mouseReleaseEvent(&outside);
        event->accept();
        return;
    }
    KeyTapDetector::mouseReleaseEvent(event);
}

}  // namespace vrex
