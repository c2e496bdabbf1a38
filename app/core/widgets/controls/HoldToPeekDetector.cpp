#include "core/widgets/controls/HoldToPeekDetector.h"

#include "platform/scopes/PostFrame.h"

#include <QChildEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>

#include <cmath>

namespace vrex {

namespace {
// The mouse is one pointer; its id cannot clash with touch point ids (never negative).
constexpr int holdToPeekMouseId = -1;

double holdToPeekDistance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}
}  // namespace

HoldToPeekTracker::HoldToPeekTracker(Config config) : config_(std::move(config)) {}

HoldToPeekTracker::~HoldToPeekTracker()
{
    *alive_ = false;
    holdTimer_.cancel();
}

void HoldToPeekTracker::pointerDown(int id, QPointF position, PointerKind kind, Qt::MouseButtons buttons)
{
    if (!config_.enabled) return;
    if (kind == PointerKind::mouse && buttons != Qt::LeftButton) return;
    down_.insert(id);
    if (down_.size() == 1) {
        tracked_ = id;
        downPosition_ = position;
        cancelled_ = false;
        std::weak_ptr<bool> alive = alive_;
        holdTimer_ = clock::Clock::current().singleShot(config_.holdDelay, [this, alive] {
            if (alive.lock()) holdElapsed();
        });
    } else {
        // A second finger: a pinch or a pan, not a hold.
        cancel();
    }
}

void HoldToPeekTracker::holdElapsed()
{
    holdTimer_ = clock::TimerHandle();
    if (!cancelled_ && tracked_) setPeeking(true);
}

void HoldToPeekTracker::pointerMove(int id, QPointF position)
{
    if (tracked_ != id || peeking_ || cancelled_ || !downPosition_) return;
    // Once peeking, movement does not end the peek.
    if (holdToPeekDistance(position, *downPosition_) > config_.moveTolerance) cancel();
}

void HoldToPeekTracker::pointerUp(int id, QPointF position)
{
    release(id, position);
}

void HoldToPeekTracker::pointerCancel(int id)
{
    release(id, std::nullopt);
}

void HoldToPeekTracker::release(int id, std::optional<QPointF> upPosition)
{
    if (down_.erase(id) == 0 || tracked_ != id) return;
    const bool wasPeeking = peeking_;
    const bool wasCancelled = cancelled_;
    const std::optional<QPointF> from = downPosition_;
    holdTimer_.cancel();
    tracked_.reset();
    downPosition_.reset();
    std::weak_ptr<bool> alive = alive_;
    setPeeking(false);
    if (!alive.lock()) return;
    if (!upPosition || !config_.enabled || wasPeeking || wasCancelled) return;
    if (from && holdToPeekDistance(*upPosition, *from) > config_.moveTolerance) return;
    if (config_.onTap) config_.onTap();
}

void HoldToPeekTracker::cancel()
{
    holdTimer_.cancel();
    cancelled_ = true;
    setPeeking(false);
}

void HoldToPeekTracker::setPeeking(bool peeking)
{
    if (peeking_ == peeking) return;
    peeking_ = peeking;
    if (config_.onPeek) config_.onPeek(peeking);
}

bool HoldToPeekTracker::setEnabled(bool enabled)
{
    if (config_.enabled == enabled) return false;
    config_.enabled = enabled;
    if (enabled) return false;
    holdTimer_.cancel();
    cancelled_ = true;
    const bool wasPeeking = peeking_;
    peeking_ = false;
    return wasPeeking;
}

HoldToPeekDetector::HoldToPeekDetector(QWidget* child, Options options, QWidget* parent)
    : KeyTapDetector(parent),
      tracker_({.onTap = {}, .onPeek = {}, .enabled = options.enabled}),
      onTap_(std::move(options.onTap)),
      onPeek_(std::move(options.onPeek)),
      opaque_(options.opaque),
      keyboardActivation_(options.keyboardActivation)
{
    setAttribute(Qt::WA_TranslucentBackground);
    tracker_.setOnTap([this] {
        if (onTap_) onTap_();
    });
    tracker_.setOnPeek([this](bool on) {
        if (onPeek_) onPeek_(on);
    });
    setChild(child);
    if (child) childWatch_.watch(child);
    updateKeyboardTap();
}

HoldToPeekDetector::~HoldToPeekDetector() = default;

void HoldToPeekDetector::setPeekEnabled(bool enabled)
{
    if (tracker_.setEnabled(enabled)) {
        QPointer<HoldToPeekDetector> self(this);
        scopes::afterNextFrame(this, [self] {
            if (self && self->onPeek_) self->onPeek_(false);
        });
    }
    updateKeyboardTap();
}

void HoldToPeekDetector::setOnTap(std::function<void()> onTap)
{
    onTap_ = std::move(onTap);
    updateKeyboardTap();
}

void HoldToPeekDetector::setKeyboardActivation(bool on)
{
    keyboardActivation_ = on;
    updateKeyboardTap();
}

void HoldToPeekDetector::updateKeyboardTap()
{
    // The keyboard's way in: focusable, Enter or Space runs onTap (the base class's keys).
    if (keyboardActivation_ && tracker_.enabled() && onTap_) {
        KeyTapDetector::setOnTap([this] {
            if (onTap_) onTap_();
        });
    } else {
        KeyTapDetector::setOnTap({});
    }
}

bool HoldToPeekDetector::observe(QEvent* event)
{
    using Kind = HoldToPeekTracker::PointerKind;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Where on the screen: a view that moves under the pointer (a page being swiped, a photo
        // being panned) must not make a drag look like a press held still.
        const QPointF at = mouse->globalPosition();
        if (event->type() == QEvent::MouseMove) {
            tracker_.pointerMove(holdToPeekMouseId, at);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // Only the primary button's release ends the press it started.
            if (mouse->button() == Qt::LeftButton) tracker_.pointerUp(holdToPeekMouseId, at);
        } else {
            tracker_.pointerDown(holdToPeekMouseId, at, Kind::mouse, mouse->buttons());
        }
        return true;
    }
    default:
        return false;
    }
}

bool HoldToPeekDetector::event(QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        childWatch_.watch(static_cast<QChildEvent*>(event)->child());
    } else if (event->type() == QEvent::Hide && tracker_.trackedPointer()) {
        // Leaving the screen ends the press as a cancel would.
        tracker_.pointerCancel(*tracker_.trackedPointer());
    }
    return KeyTapDetector::event(event);
}

// Presses that no part of the view took. The tracker takes the same event twice without harm
// (the filter may have seen it on the way).
void HoldToPeekDetector::mousePressEvent(QMouseEvent* event)
{
    observe(event);
    event->setAccepted(opaque_);
}

void HoldToPeekDetector::mouseMoveEvent(QMouseEvent* event)
{
    observe(event);
    event->setAccepted(opaque_);
}

void HoldToPeekDetector::mouseReleaseEvent(QMouseEvent* event)
{
    observe(event);
    event->setAccepted(opaque_);
}

}  // namespace vrex
