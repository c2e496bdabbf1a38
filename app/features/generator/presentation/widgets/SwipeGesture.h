#pragma once

#include <QPointF>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>

namespace vrex {

namespace swipeGestureMetrics {
// A swipe turns the page only when it went at least this far sideways ...
inline constexpr double minDistance = 48;
// ... at least this many times as far sideways as up or down ...
inline constexpr double minRatio = 2.2;
// ... and was lifted sooner than this after it started.
inline constexpr std::chrono::milliseconds maxDuration{700};
}  // namespace swipeGestureMetrics

// What a finished swipe asks for.
enum class SwipeMove { none, previous, next };

// The quick sideways swipe that turns the route pages, as a state machine over raw pointer events
// (mouse and touch share it, each pointer by its id). Pure: the caller gives the times and whether
// the page is zoomed, and decides what a move means (the first page has no previous one).
class SwipeGesture {
public:
    void down(int id, QPointF position, std::int64_t nowMs);
    void move(int id, QPointF position);
    // The move a lift asks for: none while another pointer is down, after a spoilt gesture, on a
    // zoomed page (a drag there pans), for a press held 700 ms or longer, and for a short or mostly
    // vertical drag. A lift of a pointer that is not down does nothing.
    SwipeMove up(int id, std::int64_t nowMs, bool zoomed);
    // The system took the pointer away: the gesture is spoilt.
    void cancel(int id);

    const std::set<int>& pointers() const { return pointers_; }
    std::optional<QPointF> downAt() const { return downAt_; }
    QPointF drag() const { return drag_; }
    std::optional<std::int64_t> downTime() const { return downTimeMs_; }
    // A second pointer or a cancel spoilt the gesture; only a new single press starts a fresh one.
    bool spoilt() const { return spoilt_; }

private:
    std::set<int> pointers_;
    std::optional<QPointF> downAt_;
    QPointF drag_;
    std::optional<std::int64_t> downTimeMs_;
    bool spoilt_ = false;
};

}  // namespace vrex
