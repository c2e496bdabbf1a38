/*
 * Turns the application's mouse, wheel, touch and key events into calls on the pager. eventFilter
 * sorts the events, drops the repeats Qt makes on the way up to the parents, and hands the rest to
 * mouse, wheel, touch or key. The first three feed one shared swipe object, and apply carries out
 * its answers on the pager; key goes straight to step, but only while the swipe tracks nothing.
 * Sideways scrollers in the shown page are connected as a gesture begins, so that they can take it
 * from the swipe.
 */
#include "features/routes/presentation/detail/RouteSwipeInput.h"

#include "core/widgets/controls/PagePeekHint.h"
#include "features/routes/presentation/detail/RouteDetailPager.h"
#include "platform/scopes/Haptics.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>

namespace vrex {

namespace {

// The mouse (or the touch copy Qt made of a touch nothing took) as one pointer of the swipe.
constexpr int routeSwipeMousePointer = -1;

}  // namespace

RouteSwipeInput::RouteSwipeInput(RouteDetailPager* pager, QWidget* scope) : QObject(pager), pager_(pager), scope_(scope)
{
    // Installed on the application, the filter sees an event before its receiver does, whichever
    // widget in the pager that is.
    QCoreApplication::instance()->installEventFilter(this);
}

RouteSwipeInput::~RouteSwipeInput()
{
    // The timer and the scroll bar connections lead to swipe_, a member that is gone before the
    // QObject base drops its connections, so both are ended here. The application object may
    // itself be gone by now, hence the check below.
    quiet_.cancel();
    for (const QMetaObject::Connection& connection : innerScrollers_) disconnect(connection);
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

std::chrono::milliseconds RouteSwipeInput::now() const
{
    return std::chrono::milliseconds(clock::Clock::current().monotonicMs());
}

bool RouteSwipeInput::over(const QWidget* widget) const
{
    return pager_ && widget && (widget == pager_ || pager_->isAncestorOf(widget));
}

bool RouteSwipeInput::firstSight(QWidget* receiver, const Seen& seen)
{
    // Qt hands an event nobody took on to the parents: the same event again, one level up.
    if (lastSeen_ && *lastSeen_ == seen && lastReceiver_ && receiver != lastReceiver_ && receiver->isAncestorOf(lastReceiver_)) {
        return false;
    }
    lastSeen_ = seen;
    lastReceiver_ = receiver;
    return true;
}

namespace {
// The events a swipe reads; only for these is the pager looked at (it may be halfway destroyed
// while the events of its own destruction pass this filter).
bool routeSwipeReads(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::KeyPress:
        return true;
    default:
        return false;
    }
}
}  // namespace

bool RouteSwipeInput::eventFilter(QObject* watched, QEvent* event)
{
    if (!routeSwipeReads(event->type()) || !pager_ || !watched->isWidgetType()) return QObject::eventFilter(watched, event);
    auto* receiver = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        if (!over(receiver)) break;
        const auto* m = static_cast<QMouseEvent*>(event);
        // The held buttons and the button that caused the event are packed into one number: a left
        // press gives 1 | (1 << 8) = 257, its release 0 | 256 = 256.
        if (!firstSight(receiver, Seen{.type = event->type(), .timestamp = m->timestamp(), .global = m->globalPosition(),
                                       .buttons = int(m->buttons()) | (int(m->button()) << 8)})) {
            break;
        }
        // The event still goes on to its widget below, so buttons and photos in the page get their
        // clicks.
        mouse(event);
        break;
    }
    case QEvent::Wheel: {
        if (!over(receiver)) break;
        auto* w = static_cast<QWheelEvent*>(event);
        if (!firstSight(receiver, Seen{.type = event->type(), .timestamp = w->timestamp(), .global = w->globalPosition(),
                                       .pixelDelta = w->pixelDelta(), .angleDelta = w->angleDelta(), .phase = int(w->phase())})) {
            break;
        }
        if (wheel(w)) {
            // A claimed swipe: the scrollers below do not scroll with it.
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        if (!over(receiver)) break;
        auto* t = static_cast<QTouchEvent*>(event);
        const QPointF first = t->points().isEmpty() ? QPointF() : t->points().first().globalPosition();
        if (!firstSight(receiver, Seen{.type = event->type(), .timestamp = t->timestamp(), .global = first,
                                       .points = int(t->points().size())})) {
            break;
        }
        touch(t);
        break;
    }
    case QEvent::KeyPress:
        if (key(receiver, static_cast<QKeyEvent*>(event))) return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void RouteSwipeInput::mouse(QEvent* event)
{
    const auto* m = static_cast<QMouseEvent*>(event);
    const RouteSwipePointer pointer{routeSwipeMousePointer, m->globalPosition(), now()};
    // A press or release names its button in button(), but a move only has the held ones in
    // buttons(). On release the left button is already missing from buttons(), so each case must
    // ask the right one.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m->button() != Qt::LeftButton) return;
        // Only the gesture's first pointer looks for scrollers; one that joins later keeps the
        // connections already made.
        if (!swipe_.isTracking()) watchInnerScrollers();
        apply(swipe_.pointerDown(pointer));
        return;
    case QEvent::MouseMove:
        if (!(m->buttons() & Qt::LeftButton)) return;
        apply(swipe_.pointerMove(pointer, pager_->swipeGeometry()));
        return;
    case QEvent::MouseButtonRelease:
        if (m->button() != Qt::LeftButton) return;
        apply(swipe_.pointerUp(pointer, pager_->swipeGeometry()));
        return;
    default:
        return;
    }
}

bool RouteSwipeInput::wheel(QWheelEvent* event)
{
    if (!swipe_.isTracking()) watchInnerScrollers();
    const RouteSwipeWheel turn{.pixelDelta = QPointF(event->pixelDelta()), .phase = event->phase(), .time = now()};
    const RouteSwipeWheelAnswer answer = swipe_.wheel(turn, pager_->swipeGeometry());
    apply(answer.effects);
    if (answer.checkQuietAfter) {
        // The swipe itself says how long to wait. The callback passes the time at which it runs,
        // not that of the wheel event, and checks the pager again because it may have gone
        // meanwhile.
        quiet_ = clock::Clock::current().singleShot(*answer.checkQuietAfter, [this] {
            if (pager_) apply(swipe_.wheelQuiet(now(), pager_->swipeGeometry()));
        });
    }
    return answer.consumed;
}

void RouteSwipeInput::touch(QTouchEvent* event)
{
    if (event->type() == QEvent::TouchCancel) {
        // The set is emptied before the loop, which runs over the ids taken out of it. Only
        // touches the swipe was told about are cancelled; the others are just forgotten.
        for (const int id : std::exchange(fedTouches_, {})) {
            apply(swipe_.pointerCancel(RouteSwipePointer{id, QPointF(), now()}, pager_->swipeGeometry()));
        }
        pressedTouches_.clear();
        return;
    }
    for (const QEventPoint& point : event->points()) {
        const int id = point.id();
        const RouteSwipePointer pointer{id, point.globalPosition(), now()};
        switch (point.state()) {
        case QEventPoint::Pressed:
            pressedTouches_[id] = pointer;
            break;
        case QEventPoint::Updated: {
            // The first move hands over the stored press, with its own place and time, and then
            // the move itself, so the swipe sees the full distance. A finger that is pressed and
            // lifted without moving never reaches the swipe. A move whose press was not seen here
            // is skipped.
            if (!fedTouches_.count(id)) {
                const auto pressed = pressedTouches_.find(id);
                if (pressed == pressedTouches_.end()) break;
                if (!swipe_.isTracking()) watchInnerScrollers();
                fedTouches_.insert(id);
                apply(swipe_.pointerDown(pressed->second));
            }
            apply(swipe_.pointerMove(pointer, pager_->swipeGeometry()));
            break;
        }
        case QEventPoint::Released:
            pressedTouches_.erase(id);
            // erase returns 1 only for a touch that was fed, so the swipe gets no release without
            // its press.
            if (fedTouches_.erase(id)) apply(swipe_.pointerUp(pointer, pager_->swipeGeometry()));
            break;
        default:
            break;
        }
    }
}

bool RouteSwipeInput::key(QWidget* receiver, QKeyEvent* event)
{
    if (!scope_ || !scope_->isVisible() || !(receiver == scope_ || scope_->isAncestorOf(receiver))) return false;
    // Arrow keys can carry the keypad modifier, on macOS as a rule, so it is masked out. Alt must
    // then be the only one left: Alt+Shift+Left is not taken.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::AltModifier) return false;
    if (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right) return false;
    // A touch under way keeps the pager.
    if (!swipe_.isTracking()) step(event->key() == Qt::Key_Left ? -1 : 1);
    event->accept();
    return true;
}

void RouteSwipeInput::step(int delta)
{
    // An empty pager must leave here, as the clamp below would get an upper bound of -1, under its
    // lower one.
    if (!pager_ || pager_->count() == 0) return;
    // Counting from the target lets quick presses add up: going from 2 to 3, another step on leads
    // to 4. With 5 routes, a step on from 4 is clamped to 4 and nothing moves.
    const int from = pager_->targetIndex();
    const int to = std::clamp(from + delta, 0, pager_->count() - 1);
    if (to != from) pager_->settleTo(to);
}

void RouteSwipeInput::watchInnerScrollers()
{
    // The shown page may have changed since the last gesture, so the old connections go before
    // those of the current page are made.
    for (const QMetaObject::Connection& connection : innerScrollers_) disconnect(connection);
    innerScrollers_.clear();
    QWidget* shown = pager_ ? pager_->page(pager_->currentIndex()) : nullptr;
    if (!shown) return;
    const QList<PagePeekHint*> hints = shown->findChildren<PagePeekHint*>();
    for (QAbstractScrollArea* area : shown->findChildren<QAbstractScrollArea*>()) {
        // The hint's nudge is no scroll of the person's.
        QPointer<PagePeekHint> hint;
        for (PagePeekHint* candidate : hints) {
            if (candidate->pageView() == area) hint = candidate;
        }
        innerScrollers_.push_back(connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, hint] {
            // The hint is held weakly: once it is destroyed, a move of the bar counts as a scroll.
            if (hint && hint->playing()) return;
            swipe_.innerScrollStarted();
        }));
    }
}

void RouteSwipeInput::apply(const RouteSwipeEffects& effects)
{
    if (!pager_) return;
    // The jump comes first, so if an answer holds both, settling has the last word.
    if (effects.jumpToPixels) pager_->jumpToPixels(*effects.jumpToPixels);
    if (effects.settleToPage) pager_->settleTo(*effects.settleToPage);
    if (effects.selectionHaptic) scopes::Haptics::selectionClick();
}

}  // namespace vrex
