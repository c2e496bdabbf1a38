/*
 * Holds back callbacks while a view rebuilds, lays itself out or paints. Scopes count their
 * nesting per thread; runAfterFrame queues while the count is above zero, and the last scope to
 * close posts the queue to the event loop.
 */
#include "core/holds/controller/FramePhase.h"

#include <QMetaObject>
#include <QPointer>

#include <utility>
#include <vector>

namespace vrex {

namespace {

struct FramePhaseWaiting {
    QPointer<QObject> context;
    std::function<void()> callback;
};

struct FramePhaseThreadState {
    int depth = 0;
    std::vector<FramePhaseWaiting> waiting;
};

FramePhaseThreadState& framePhaseState()
{
    thread_local FramePhaseThreadState state;
    return state;
}

void framePhasePost(FramePhaseWaiting waiting)
{
    // The context may have been destroyed while its callback waited.
    if (!waiting.context) return;
    QMetaObject::invokeMethod(waiting.context.data(), std::move(waiting.callback), Qt::QueuedConnection);
}

}  // namespace

FramePhaseScope::FramePhaseScope()
{
    ++framePhaseState().depth;
}

FramePhaseScope::~FramePhaseScope()
{
    auto& state = framePhaseState();
    // With two nested scopes the inner one takes the depth from 2 to 1 and posts nothing; only the
    // outer one, reaching 0, goes on.
    if (--state.depth > 0) return;
    // The frame is over: what waited for it goes to the next turn, in the order it was asked for.
    auto waiting = std::exchange(state.waiting, {});
    for (auto& entry : waiting) framePhasePost(std::move(entry));
}

bool inFramePhase()
{
    return framePhaseState().depth > 0;
}

void runAfterFrame(QObject* context, std::function<void()> callback)
{
    if (!context || !callback) return;
    auto& state = framePhaseState();
    FramePhaseWaiting waiting{context, std::move(callback)};
    if (state.depth > 0) {
        state.waiting.push_back(std::move(waiting));
    } else {
        framePhasePost(std::move(waiting));
    }
}

}  // namespace vrex
