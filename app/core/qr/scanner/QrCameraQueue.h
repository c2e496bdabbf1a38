#pragma once

// The camera's operations one after another: each start or stop runs once the one before it has
// finished, whatever its outcome, and only while its owner still wants it (the page is shown).
// Failures are dropped: the camera refuses a start or stop while another one is under way, and a
// failed one must not stop the ones after it.
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace vrex {

class QrCameraQueue {
public:
    using Operation = std::function<QCoro::Task<>()>;

    // `alive` answers whether operations may still run; checked right before each one.
    explicit QrCameraQueue(std::function<bool()> alive);
    ~QrCameraQueue();
    QrCameraQueue(const QrCameraQueue&) = delete;
    QrCameraQueue& operator=(const QrCameraQueue&) = delete;

    void enqueue(Operation operation);
    // Whether an operation is running or waiting.
    bool busy() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace vrex
