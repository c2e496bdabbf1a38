#pragma once

#include "platform/async/Stream.h"
#include "platform/engine/AppEntry.h"

#include <QPointer>

namespace vrex {

class StartupPlaceholderPage;

// One running app inside the engine's view: attaches the app's side of the host channel
// (MacNative) and shows its first page.
class AppInstance {
public:
    explicit AppInstance(const engine::AppContext& context);
    ~AppInstance();

    AppInstance(const AppInstance&) = delete;
    AppInstance& operator=(const AppInstance&) = delete;

private:
    void onMenuCommand(const QString& id);

    QPointer<StartupPlaceholderPage> page_;
    StreamSubscription menuCommands_;
};

}  // namespace vrex
