#pragma once

#include "platform/channels/MethodChannel.h"
#include "platform/engine/AppEntry.h"

#include <QPointer>

namespace vrex {

class StartupPlaceholderPage;

// One running app inside the engine's view: attaches the app's side of the host channel and
// shows its first page.
class AppInstance {
public:
    explicit AppInstance(const engine::AppContext& context);
    ~AppInstance();

    AppInstance(const AppInstance&) = delete;
    AppInstance& operator=(const AppInstance&) = delete;

private:
    void onMenuCommand(const QString& id);

    channels::MethodChannel macChannel_;
    QPointer<StartupPlaceholderPage> page_;
};

}  // namespace vrex
