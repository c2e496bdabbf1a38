#pragma once

#include "platform/engine/AppEntry.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace vrex {

class AppStartupSteps;

// One running app inside the engine's view: runs start-up into it, and shows the reason instead
// of a blank window when start-up cannot open what the application needs.
class AppInstance {
public:
    explicit AppInstance(const engine::AppContext& context);
    ~AppInstance();

    AppInstance(const AppInstance&) = delete;
    AppInstance& operator=(const AppInstance&) = delete;

    // The program is quitting: the app's lifecycle becomes detached, and `detached` runs once what
    // that set off (the user written offline) is done — unless the app is stopped first.
    void detach(std::function<void()> detached);

private:
    void showFailure(std::exception_ptr error);

    QPointer<QWidget> root_;
    std::unique_ptr<AppStartupSteps> steps_;
    std::shared_ptr<bool> alive_;
};

}  // namespace vrex
