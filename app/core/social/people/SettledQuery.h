#pragma once

#include "platform/clock/Clock.h"

#include <QString>

#include <chrono>
#include <functional>

namespace vrex {

// A search field's text settling: every change restarts a 350 ms wait on the app's clock, and when
// the text has stayed unchanged that long the trimmed text becomes the settled query. Owned by the
// view it serves: destroying it cancels a pending wait, so nothing settles for a view that is gone.
class SettledQuery {
public:
    static constexpr std::chrono::milliseconds settleDelay{350};

    // onSettled gets the trimmed text each time a wait ends.
    explicit SettledQuery(std::function<void(const QString&)> onSettled);

    // A change of the field's text.
    void textChanged(const QString& text);

    const QString& settled() const { return settled_; }
    bool isWaiting() const { return timer_.isActive(); }

private:
    std::function<void(const QString&)> onSettled_;
    QString settled_;
    clock::TimerHandle timer_;
};

}  // namespace vrex
