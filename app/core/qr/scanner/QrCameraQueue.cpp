/*
 * Runs camera operations strictly one at a time: enqueue() appends to a shared deque and starts a
 * drain coroutine when none is running, and that drain takes operations until the deque is empty
 * or the queue is closed.
 */
#include "core/qr/scanner/QrCameraQueue.h"

#include "core/utils/UncaughtErrors.h"

#include <deque>

namespace vrex {

// Owned jointly by the queue and its drain, so a drain suspended in an operation can still read
// `closed` after the queue is destroyed.
struct QrCameraQueue::State {
    std::function<bool()> alive;
    std::deque<Operation> waiting;
    bool running = false;
    bool closed = false;
};

namespace {

QCoro::Task<> drainQrCameraQueue(std::shared_ptr<QrCameraQueue::State> state);

}  // namespace

QrCameraQueue::QrCameraQueue(std::function<bool()> alive) : state_(std::make_shared<State>())
{
    state_->alive = std::move(alive);
}

QrCameraQueue::~QrCameraQueue()
{
    // An operation under way finishes on its own; nothing after it runs.
    state_->closed = true;
    state_->waiting.clear();
}

void QrCameraQueue::enqueue(Operation operation)
{
    state_->waiting.push_back(std::move(operation));
    if (state_->running) return;
    // Set first, since an operation that enqueues another must find the drain already running.
    state_->running = true;
    runUnawaited(drainQrCameraQueue(state_));
}

bool QrCameraQueue::busy() const
{
    return state_->running || !state_->waiting.empty();
}

namespace {

QCoro::Task<> drainQrCameraQueue(std::shared_ptr<QrCameraQueue::State> state)
{
    while (!state->closed && !state->waiting.empty()) {
        QrCameraQueue::Operation operation = std::move(state->waiting.front());
        state->waiting.pop_front();
        if (state->alive && !state->alive()) continue;
        try {
            QCoro::Task<> running = operation();
            co_await running;
        } catch (...) {
            // Swallowed on purpose: see the class comment.
        }
    }
    state->running = false;
}

}  // namespace

}  // namespace vrex
