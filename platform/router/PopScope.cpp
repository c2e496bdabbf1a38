/*
 * Lets a page veto and observe pops through callbacks that hold a weak pointer to their scope.
 */
#include "platform/router/PopScope.h"

#include <QPointer>
#include <QWidget>

namespace vrex::router {

PopScope::PopScope(QWidget* inPage, std::function<bool()> canPop, std::function<void(bool)> onPopInvoked)
    : QObject(inPage), canPop_(std::move(canPop)), onPopInvoked_(std::move(onPopInvoked))
{
}

PopGuard PopScope::guard()
{
    // After the scope is deleted, canPop answers true and pop reports are dropped.
    QPointer<PopScope> self = this;
    return PopGuard{[self] { return !self || self->canPop(); },
                    [self](bool didPop) {
                        if (self) self->popInvoked(didPop);
                    }};
}

}  // namespace vrex::router
