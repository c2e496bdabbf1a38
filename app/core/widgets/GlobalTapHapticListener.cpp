/*
 * Filters the application's events down to those of the host's native window and follows each
 * pointer from press to release. A press on the host starts a track, movement can spoil it, and a
 * release removes it and may give a click. Moves and releases of pointers without a track are
 * ignored, so just the press has to be tested against the host's bounds.
 */
#include "core/widgets/GlobalTapHapticListener.h"

#include "platform/clock/Clock.h"
#include "platform/scopes/Haptics.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWindow>

#include <cmath>

namespace vrex {

namespace {
// The mouse shares the track table with touch points, which are keyed by their own ids.
constexpr int mousePointer = -1;

std::int64_t nowMs()
{
    return clock::Clock::current().monotonicMs();
}
}  // namespace

GlobalTapHapticListener::GlobalTapHapticListener(QWidget* host) : QObject(host), host_(host)
{
    // Pointer input reaches the window once before it is handed to (and passed between) widgets.
    QCoreApplication::instance()->installEventFilter(this);
}

GlobalTapHapticListener::~GlobalTapHapticListener()
{
    // The listener may be destroyed after the application object, when there is nothing left to
    // unregister from.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool GlobalTapHapticListener::lands(QPointF globalPosition) const
{
    return host_ && host_->isVisible() && host_->rect().contains(host_->mapFromGlobal(globalPosition).toPoint());
}

bool GlobalTapHapticListener::eventFilter(QObject* watched, QEvent* event)
{
    // An application filter sees the events of all objects, so the type test must come before the
    // cast. Until the host's window has a native handle, nothing matches.
    if (!host_ || !watched->isWindowType() || static_cast<QWindow*>(watched) != host_->window()->windowHandle()) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Mouse events synthesized from touch are skipped, since the touch itself already has a
        // track; otherwise one tap would be followed twice.
        if (mouse->source() == Qt::MouseEventNotSynthesized && lands(mouse->globalPosition())) {
            down(mousePointer, mouse->globalPosition());
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        move(mousePointer, mouse->globalPosition());
        break;
    }
    case QEvent::MouseButtonRelease:
        up(mousePointer);
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        const auto* touch = static_cast<QTouchEvent*>(event);
        for (const QEventPoint& point : touch->points()) {
            switch (point.state()) {
            case QEventPoint::Pressed:
                if (lands(point.globalPosition())) down(point.id(), point.globalPosition());
                break;
            case QEventPoint::Updated:
                move(point.id(), point.globalPosition());
                break;
            case QEventPoint::Released:
                up(point.id());
                break;
            default:
                break;
            }
        }
        break;
    }
    case QEvent::TouchCancel:
        // keys() returns a copy, so removing entries during the loop is fine.
        for (const int pointer : tracks_.keys()) cancel(pointer);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void GlobalTapHapticListener::down(int pointer, QPointF globalPosition)
{
    tracks_.insert(pointer, Track{nowMs(), globalPosition, false});
}

void GlobalTapHapticListener::move(int pointer, QPointF globalPosition)
{
    auto it = tracks_.find(pointer);
    // Once set, moved stays set: a pointer that wanders off and returns to its start is still no
    // tap.
    if (it == tracks_.end() || it->moved) return;
    const QPointF delta = globalPosition - it->position;
    // The distance is taken from the press point, not from the last move. An offset of (9, 8) is
    // about 12.04 and spoils the tap; exactly 12 does not.
    if (std::hypot(delta.x(), delta.y()) > slopPixels) it->moved = true;
}

void GlobalTapHapticListener::up(int pointer)
{
    const auto it = tracks_.find(pointer);
    if (it == tracks_.end()) return;
    // Copied first, because erasing invalidates the iterator.
    const Track track = *it;
    tracks_.erase(it);
    if (!track.moved && nowMs() - track.downMs <= maxTapMs) click();
}

void GlobalTapHapticListener::cancel(int pointer)
{
    tracks_.remove(pointer);
}

void GlobalTapHapticListener::click()
{
    const std::int64_t now = nowMs();
    // The gap is measured from the last click given, not the last one asked for. With requests at
    // 0, 20 and 40 ms, the one at 20 is dropped and the one at 40 goes through.
    if (lastClickMs_ && now - *lastClickMs_ < minClickGapMs) return;
    lastClickMs_ = now;
    scopes::Haptics::selectionClick();
}

}  // namespace vrex
