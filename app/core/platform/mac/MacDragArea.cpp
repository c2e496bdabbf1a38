#include "core/platform/mac/MacDragArea.h"

#include "core/platform/mac/MacNative.h"

#include <QLineF>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace vrex {

bool ZoomClickDetector::pointerDown(qint64 timestampMicros, QPointF position)
{
    if (last_ && timestampMicros - *last_ < kMaxGapMicros && QLineF(lastPosition_, position).length() < kMaxDistance) {
        last_.reset();
        return true;
    }
    last_ = timestampMicros;
    lastPosition_ = position;
    return false;
}

MacDragArea::MacDragArea(QWidget* child, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MacDragArea"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (child) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
    }
    new WindowDragBehaviour(this);
}

WindowDragBehaviour::WindowDragBehaviour(QWidget* area) : QObject(area)
{
    // The area sees the pointer on itself and on everything inside it, and lets every event pass.
    watch_.watch(area);
}

void WindowDragBehaviour::observe(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        pointerDown(*static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseMove:
        pointerMoved(*static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        pressedAt_.reset();
        break;
    default:
        break;
    }
}

void WindowDragBehaviour::pointerDown(const QMouseEvent& event)
{
    const std::pair<quint64, QPointF> press{event.timestamp(), event.globalPosition()};
    if (lastPress_ == press) return;
    lastPress_ = press;
    // Qt turns the second press of a double click into its own event; both are pointer-downs here.
    const qint64 micros = static_cast<qint64>(event.timestamp()) * 1000;
    if (zoom_.pointerDown(micros, event.globalPosition())) MacNative::unawaited(MacNative::toggleZoom());
    dragging_ = false;
    pressedAt_.reset();
    if (event.button() == Qt::LeftButton) pressedAt_ = event.globalPosition();
}

void WindowDragBehaviour::pointerMoved(const QMouseEvent& event)
{
    if (!pressedAt_ || dragging_ || !(event.buttons() & Qt::LeftButton)) return;
    if (QLineF(*pressedAt_, event.globalPosition()).length() < kPanSlop) return;
    // The host moves the window with the press that is still held.
    dragging_ = true;
    MacNative::unawaited(MacNative::startDrag());
}

}  // namespace vrex
