#pragma once

#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/WidgetTreeWatch.h"
#include "platform/clock/Clock.h"

#include <QPointF>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace vrex {

// Tells a short tap from a press-and-hold, from raw pointer events (logic only; the widget below
// feeds it). A pointer held still for the hold delay starts a peek (onPeek(true)); its release
// ends it (onPeek(false)) without a tap. A press released sooner, within the move tolerance, is a
// tap. Moving beyond the tolerance before the delay, a second pointer, or a cancel give neither.
// The hold delay runs on the app's clock.
class HoldToPeekTracker {
public:
    enum class PointerKind { mouse, touch };

    static constexpr std::chrono::milliseconds defaultHoldDelay{250};
    static constexpr double defaultMoveTolerance = 12;

    struct Config {
        std::function<void()> onTap;
        std::function<void(bool)> onPeek;
        bool enabled = true;
        std::chrono::milliseconds holdDelay = defaultHoldDelay;
        double moveTolerance = defaultMoveTolerance;
    };

    explicit HoldToPeekTracker(Config config);
    ~HoldToPeekTracker();
    HoldToPeekTracker(const HoldToPeekTracker&) = delete;
    HoldToPeekTracker& operator=(const HoldToPeekTracker&) = delete;

    // `buttons`: the mouse buttons pressed with this press (ignored for touch).
    void pointerDown(int id, QPointF position, PointerKind kind, Qt::MouseButtons buttons = Qt::LeftButton);
    void pointerMove(int id, QPointF position);
    void pointerUp(int id, QPointF position);
    void pointerCancel(int id);

    void setOnTap(std::function<void()> onTap) { config_.onTap = std::move(onTap); }
    void setOnPeek(std::function<void(bool)> onPeek) { config_.onPeek = std::move(onPeek); }
    // Turning it off stops a pending hold and cancels the press; answers whether a peek was on then
    // (it is cleared without telling: the owner tells onPeek(false) after the frame).
    bool setEnabled(bool enabled);

    bool enabled() const { return config_.enabled; }
    bool peeking() const { return peeking_; }
    bool cancelled() const { return cancelled_; }
    std::optional<int> trackedPointer() const { return tracked_; }
    const Config& config() const { return config_; }

private:
    void holdElapsed();
    void release(int id, std::optional<QPointF> upPosition);
    void cancel();
    void setPeeking(bool peeking);

    Config config_;
    std::set<int> down_;
    std::optional<int> tracked_;
    std::optional<QPointF> downPosition_;
    clock::TimerHandle holdTimer_;
    bool peeking_ = false;
    bool cancelled_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Wraps a view (a route or wall photo) and tells the owner of taps and of peeks (press and hold),
// without taking part in the gestures of the view: it watches the raw mouse and touch events of
// the view and everything in it and never consumes them. Only the primary mouse button counts.
//
//     auto* peek = new HoldToPeekDetector(photo, {.onTap = [this] { open(); },
//                                                 .onPeek = [this](bool on) { showHolds(on); }});
//
// Opaque (the default): presses that no part of the view takes end here; otherwise they go on to
// the views behind it. With keyboard activation (and enabled, with an onTap), the detector is
// focusable and Enter or Space runs onTap, once per key press.
class HoldToPeekDetector : public KeyTapDetector {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onTap;
        std::function<void(bool)> onPeek;
        bool enabled = true;
        bool opaque = true;
        bool keyboardActivation = false;
    };

    HoldToPeekDetector(QWidget* child, Options options, QWidget* parent = nullptr);
    ~HoldToPeekDetector() override;

    // Disabling while peeking ends the peek: onPeek(false), once, after the current frame.
    void setPeekEnabled(bool enabled);
    bool peekEnabled() const { return tracker_.enabled(); }
    void setOnTap(std::function<void()> onTap);
    void setKeyboardActivation(bool on);
    bool peeking() const { return tracker_.peeking(); }
    const HoldToPeekTracker& tracker() const { return tracker_; }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Feeds a mouse event seen here or inside to the tracker; answers whether it was one.
    bool observe(QEvent* event);
    void updateKeyboardTap();

    HoldToPeekTracker tracker_;
    std::function<void()> onTap_;
    std::function<void(bool)> onPeek_;
    bool opaque_;
    bool keyboardActivation_;
    // Seen on the way to the view inside, never taken from it.
    WidgetTreeWatch childWatch_{[this](QObject*, QEvent* event) {
        observe(event);
        return false;
    }};
};

}  // namespace vrex
