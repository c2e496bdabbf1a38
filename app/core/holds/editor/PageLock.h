#pragma once

#include "platform/clock/Clock.h"

#include <QAbstractScrollArea>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <chrono>
#include <functional>

namespace vrex {

namespace pageLockMetrics {
// A pointer whose release never came is forgotten this long after its last event.
inline constexpr std::chrono::milliseconds pointerWatchdog{2500};
}  // namespace pageLockMetrics

// Holds the page around a view still while pointers are down on it: the nearest scroll area above
// the view does not scroll by the wheel from the first pointer down to the last one up. A release
// that never comes (the window lost the pointer) would hold the page for good, so a watchdog on the
// app's clock forgets the pointers when none has moved for a while and tells `onForgotten`.
class PageLock : public QObject {
public:
    // `view`: the widget whose page is held (none: the pointers are only counted).
    explicit PageLock(QWidget* view);
    ~PageLock() override;

    void pointerDown(int pointer = 0);
    // Any pointer moved: the watchdog starts again.
    void pointerMoved();
    void pointerUp(int pointer = 0);

    int pointersDown() const { return int(pointers_.size()); }
    // Whether a scroll area is held now.
    bool holdsPage() const { return page_ != nullptr; }

    // The watchdog forgot the pointers (the page is free again).
    std::function<void()> onForgotten;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hold();
    void free();
    void armWatchdog();

    QPointer<QWidget> view_;
    QSet<int> pointers_;
    QPointer<QAbstractScrollArea> page_;
    clock::TimerHandle watchdog_;
};

}  // namespace vrex
