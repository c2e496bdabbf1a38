#pragma once

#include "platform/clock/Clock.h"

#include <chrono>
#include <functional>

namespace vrex::server {

struct AcceptSpreadOptions {
    // The processes that accept on the port side by side; alone, a process never pauses.
    int processes = 1;
    // A process that has just opened a session stops accepting for this long per session it
    // serves, at most `longest`: one with fewer sessions is back sooner and takes the next one.
    // Short, as the processes together still take one connection per `longest` each: a gym's
    // hundreds of apps reconnecting at once are all back within a second.
    std::chrono::milliseconds perSession{2};
    std::chrono::milliseconds longest{10};
};

// Spreads the sessions of a port over the processes that serve it. They all wait on one listening
// socket, and the one that wakes first takes every connection queued: left alone, a process that
// is awake (busy with the last connection's handshake) takes most of a burst of clients, and ten
// clients land five on one process and none on four. Pausing after each session, for longer the
// more it serves, leaves the next connection to a process with fewer.
class AcceptSpread {
public:
    AcceptSpread(AcceptSpreadOptions options, std::function<void()> pause, std::function<void()> resume);

    // A session opened; `sessions` counts this process's, with it.
    void sessionOpened(int sessions);
    // Held (while the other processes start, while stopping): no accepting until released,
    // whatever the spread's own pause.
    void hold();
    void release();
    bool accepting() const { return !held_ && !paused_; }

private:
    void apply();

    AcceptSpreadOptions options_;
    std::function<void()> pause_;
    std::function<void()> resume_;
    bool held_ = false;
    bool paused_ = false;
    bool acceptingNow_ = true;
    clock::TimerHandle timer_;
};

}  // namespace vrex::server
