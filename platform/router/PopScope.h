#pragma once

#include "platform/router/RouteEntry.h"

#include <QObject>

#include <functional>

class QWidget;

namespace vrex::router {

// A page's say over being closed: while canPop answers false, guarded pops (back buttons through
// maybePop, the back request) leave the page in place; every pop attempt is reported, with
// whether the page was popped. Place it on any widget of the page: new PopScope(this, ...).
class PopScope : public QObject {
    Q_OBJECT
public:
    PopScope(QWidget* inPage, std::function<bool()> canPop, std::function<void(bool didPop)> onPopInvoked = {});

    void setCanPop(std::function<bool()> canPop) { canPop_ = std::move(canPop); }
    bool canPop() const { return !canPop_ || canPop_(); }
    void popInvoked(bool didPop)
    {
        if (onPopInvoked_) onPopInvoked_(didPop);
    }
    // The guard the navigator consults; safe after this scope is gone.
    PopGuard guard();

private:
    std::function<bool()> canPop_;
    std::function<void(bool)> onPopInvoked_;
};

}  // namespace vrex::router
