#pragma once

// The attempts counter's writes, apart from the card. A tap shows its count at once; the first tap is
// written at once, the taps made while a write runs are summed into one next write (taps that cancel
// out write nothing), and a failed write takes only its own delta off the shown count: the taps made
// meanwhile stay shown and go out with the next write, so the card never keeps a count that nothing
// writes. A send first waits for the loop (awaitIdle), so that the send stores the count the card
// showed.
//
// The loop may go with its owner while a write runs: the write goes on, the taps already made are
// still written (they are the climber's), and nothing is told any more. So `write` and `publish` must
// not reach the owner: capture values and shared owners (the repository, the ids), never the widget;
// `failed` may, as it is never called once the loop is gone. The loop keeps its hooks while a write
// they started runs, so a coroutine lambda's captures stay valid.
//
//     loop_ = std::make_unique<RouteAttemptsLoop>(RouteAttemptsLoop::Hooks{
//         .write = [ascents, uid, routeId, wallId](int delta) { return ascents->updateAttempts(uid, routeId, wallId, delta); },
//         .publish = [routes, wallId, routeId, hidden] { if (hidden) runUnawaited(routes->publishIfHidden(wallId, routeId)); },
//         .failed = [this](std::exception_ptr e) { refresh(); showErrorNote(attemptsWriteFailureText(l, e)); }});
//     count_->setText(QString::number(loop_->tap(+1, storedAttempts)));
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vrex {

class RouteAttemptsLoop {
public:
    static constexpr int maxAttempts = 999;

    struct Hooks {
        // Stores a change of the climber's attempts on the route.
        std::function<QCoro::Task<void>(int delta)> write;
        // After a positive delta was stored (a hidden route is published once somebody climbs on it).
        std::function<void()> publish;
        // A write failed; the shown count is already back by its delta. Never called once the loop is gone.
        std::function<void(std::exception_ptr)> failed;
    };

    // How the writes a wait saw went: a failure means the card's count is not what is stored, and a
    // send must not go ahead (the failure has been told through `failed`).
    struct Settled {
        std::exception_ptr failure;
        bool stored() const { return failure == nullptr; }
    };

    explicit RouteAttemptsLoop(Hooks hooks);
    ~RouteAttemptsLoop();
    RouteAttemptsLoop(const RouteAttemptsLoop&) = delete;
    RouteAttemptsLoop& operator=(const RouteAttemptsLoop&) = delete;

    // The count the card shows once the climber tapped; none before (the stored attempts show).
    std::optional<int> displayedAttempts() const;
    int shownCount(int storedAttempts) const;
    // Taps not yet handed to a write.
    int pendingDelta() const;
    bool isFlushing() const;

    // A tap of plus (+1) or minus (-1) over the stored attempts: answers the count to show, within
    // 0..999, and writes the change (none when the count did not move).
    int tap(int delta, int storedAttempts);

    // The send was taken back: the card shows the stored attempts again, and taps not yet written
    // are dropped.
    void clearOnCancelledSend();

    // Completes once no write runs and no tap waits to be written; taps left by a failed write are
    // written first. At once when the loop is idle.
    QCoro::Task<Settled> awaitIdle();

private:
    struct State;
    static void startFlush(const std::shared_ptr<State>& state);
    static QCoro::Task<> flush(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
};

}  // namespace vrex
