#pragma once

#include <QObject>

#include <functional>

namespace vrex {

// The part of a frame in which views rebuild, lay themselves out and paint. Listeners of an editor
// controller rebuild views, so they must not be told of a change while a view is in the middle of
// one of these: a view opens a FramePhaseScope around its paintEvent, its resizeEvent/layout and
// its rebuild from parameters (and around an animation tick that changes what it shows).
// Notifications asked for inside run once the outermost scope has closed, in a later turn of the
// event loop, when the frame is complete. UI thread only.
class FramePhaseScope {
public:
    FramePhaseScope();
    ~FramePhaseScope();
    FramePhaseScope(const FramePhaseScope&) = delete;
    FramePhaseScope& operator=(const FramePhaseScope&) = delete;
};

// Whether a FramePhaseScope is open on this thread.
bool inFramePhase();

// Runs the callback after the current frame: once the outermost FramePhaseScope has closed, in a
// later turn of the event loop; outside a frame phase, in the next turn. Nothing runs when the
// context is destroyed before.
void runAfterFrame(QObject* context, std::function<void()> callback);

}  // namespace vrex
