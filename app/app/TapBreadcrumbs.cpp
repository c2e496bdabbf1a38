#include "app/TapBreadcrumbs.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>

namespace vrex {

TapBreadcrumbs::TapBreadcrumbs(QWidget* host, Sink sink) : QObject(host), host_(host), sink_(std::move(sink))
{
    // Seen before the widget under the pointer handles (and perhaps consumes) the press.
    qApp->installEventFilter(this);
}

TapBreadcrumbs::~TapBreadcrumbs()
{
    qApp->removeEventFilter(this);
}

QString TapBreadcrumbs::positionText(const QPointF& position)
{
    return QStringLiteral("%1,%2").arg(std::lround(position.x())).arg(std::lround(position.y()));
}

bool TapBreadcrumbs::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !sink_ || (widget != host_ && !host_->isAncestorOf(widget))) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A press that no widget accepts travels up to the parents as the same event: one breadcrumb.
    if (event == lastEvent_ && mouse->timestamp() == lastTimestamp_) return false;
    lastEvent_ = event;
    lastTimestamp_ = mouse->timestamp();
    try {
        sink_(QStringLiteral("tap"), positionText(host_->mapFromGlobal(mouse->globalPosition())));
    } catch (...) {
        // A breadcrumb is never worth a lost click.
    }
    return false;
}

}  // namespace vrex
