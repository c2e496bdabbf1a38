/*
 * Stops the nearest scroll area above a view from scrolling by the wheel while pointers are down.
 * The first press puts an event filter on that area and the last release takes it off. Presses and
 * moves in between arm a watchdog, which frees the page when a release never arrives. page_ is set
 * only while an area is held.
 */
#include "core/holds/editor/PageLock.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QWidget>

namespace vrex {

PageLock::PageLock(QWidget* view) : view_(view) {}

PageLock::~PageLock()
{
    watchdog_.cancel();
    free();
}

void PageLock::pointerDown(int pointer)
{
    if (pointers_.isEmpty()) hold();
    pointers_.insert(pointer);
    armWatchdog();
}

void PageLock::pointerMoved()
{
    if (!pointers_.isEmpty()) armWatchdog();
}

void PageLock::pointerUp(int pointer)
{
    pointers_.remove(pointer);
    if (pointers_.isEmpty()) {
        watchdog_.cancel();
        free();
    }
}

void PageLock::armWatchdog()
{
    watchdog_ = clock::Clock::current().singleShot(pageLockMetrics::pointerWatchdog, [this] {
        if (pointers_.isEmpty()) return;
        // The release was lost: the page scrolls again and the press is forgotten.
        pointers_.clear();
        free();
        if (onForgotten) onForgotten();
    });
}

void PageLock::hold()
{
    if (!view_) return;
    for (QWidget* up = view_->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
            page_ = area;
            // The wheel can reach the viewport as well as the area itself, so both get the filter.
            area->viewport()->installEventFilter(this);
            area->installEventFilter(this);
            return;
        }
    }
}

// Does nothing when no page is held, so the destructor can call it after a normal release.
void PageLock::free()
{
    if (!page_) return;
    QAbstractScrollArea* area = page_;
    page_.clear();
    area->removeEventFilter(this);
    if (area->viewport()) area->viewport()->removeEventFilter(this);
}

bool PageLock::eventFilter(QObject* watched, QEvent* event)
{
    // While a press holds the page, its wheel does not scroll it.
    if (page_ && event->type() == QEvent::Wheel && (watched == page_.data() || watched == page_->viewport())) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vrex
