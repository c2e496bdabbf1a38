#pragma once

#include "core/widgets/WidgetTreeWatch.h"

#include <QObject>
#include <QPointF>
#include <QWidget>

#include <optional>
#include <utility>

class QMouseEvent;

namespace vrex {

// The double-click rule of the drag areas: a pointer-down less than 350 ms and less than 6 logical
// pixels from the previous counted one zooms, and is then forgotten (a third quick click starts a
// new pair); any other pointer-down is counted.
class ZoomClickDetector {
public:
    static constexpr qint64 kMaxGapMicros = 350000;
    static constexpr double kMaxDistance = 6.0;

    // Answers whether this pointer-down zooms the window.
    bool pointerDown(qint64 timestampMicros, QPointF position);

private:
    std::optional<qint64> last_;
    QPointF lastPosition_;
};

// What makes a place of the window a drag area: a drag of a pressed pointer sends startDrag to the
// host, a double click toggleZoom. It watches the widget it is given and everything inside it (also
// what is added later) and lets every event pass, so the controls in it still work. A child of
// that widget.
class WindowDragBehaviour : public QObject {
public:
    // Movement of a pressed pointer, in logical pixels, after which a press becomes a drag.
    static constexpr double kPanSlop = 2.0;

    explicit WindowDragBehaviour(QWidget* area);

private:
    void observe(QEvent* event);
    void pointerDown(const QMouseEvent& event);
    void pointerMoved(const QMouseEvent& event);

    ZoomClickDetector zoom_;
    // The last press seen: a press a child ignores reaches its parents again, and counts once.
    std::optional<std::pair<quint64, QPointF>> lastPress_;
    std::optional<QPointF> pressedAt_;
    bool dragging_ = false;
    WidgetTreeWatch watch_{[this](QObject*, QEvent* event) {
        observe(event);
        return false;
    }};
};

// An invisible place from which the user moves the window (a drag sends startDrag to the host) and
// zooms it (a double click sends toggleZoom). The window's title bar is transparent and the
// application draws up to its top edge, so the app provides these strips itself. Its child, if any,
// fills it and still receives every event; without a child it fills the space it is given.
class MacDragArea : public QWidget {
    Q_OBJECT
public:
    static constexpr double kPanSlop = WindowDragBehaviour::kPanSlop;

    explicit MacDragArea(QWidget* child = nullptr, QWidget* parent = nullptr);
};

}  // namespace vrex
