#pragma once

#include "platform/async/Stream.h"
#include "platform/scopes/AppLifecycle.h"

#include <QObject>

#include <qcoro/qcorotask.h>

namespace vrex {

class PresenceService;

// Feeds the application's lifecycle to the presence service for as long as it lives: starts the
// service when made, passes on every lifecycle step, stops it when destroyed. The session root owns
// one that outlives every session swap.
class PresenceLifecycleBridge : public QObject {
public:
    PresenceLifecycleBridge(PresenceService& presence, QObject* parent,
                            scopes::AppLifecycle& lifecycle = scopes::AppLifecycle::instance());
    ~PresenceLifecycleBridge() override;

    // Completes once the presence writes that the lifecycle set off are done (each bounded).
    QCoro::Task<> settled();

private:
    PresenceService& presence_;
    StreamSubscription lifecycle_;
};

}  // namespace vrex
