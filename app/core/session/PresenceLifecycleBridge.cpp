/*
 * Ties the presence service's running time to this object's life.
 */
#include "core/session/PresenceLifecycleBridge.h"

#include "core/network/presence/PresenceService.h"

namespace vrex {

PresenceLifecycleBridge::PresenceLifecycleBridge(PresenceService& presence, QObject* parent,
                                                 scopes::AppLifecycle& lifecycle)
    : QObject(parent), presence_(presence)
{
    // Started before the listen, so a lifecycle step finds the service already started.
    presence_.start();
    lifecycle_ = lifecycle.changes().listen(
        [this](scopes::AppLifecycleState state) { presence_.onLifecycleStateChanged(state); });
}

QCoro::Task<> PresenceLifecycleBridge::settled()
{
    return presence_.settled();
}

PresenceLifecycleBridge::~PresenceLifecycleBridge()
{
    // Cancelled first, so no lifecycle step reaches the service after stop().
    lifecycle_.cancel();
    presence_.stop();
}

}  // namespace vrex
