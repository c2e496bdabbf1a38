#pragma once

#include "platform/router/RouterView.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace vrex::router {
class EscapeBack;
}  // namespace vrex::router

namespace vrex {

class DesktopFrame;
class ThemeHost;
class UploadStatusOverlay;

// The root application object of one session: the router's pages in the user's theme and
// language, inside the application-wide wrapper chain (text defaults, the grade scale and
// profanity scopes, the Escape key going back, the desktop frame with the host's menu binder, tap
// breadcrumbs, the tap haptic). The routed page and the upload status overlay above it make the
// page stack, so background uploads show on every page, inside the desktop frame. It holds no state of its own: everything comes
// from the providers of the session's container (found through the ProviderScope above it), so a
// new session builds a new VrexApp with a new router.
class VrexApp : public QWidget {
public:
    explicit VrexApp(QWidget* parent = nullptr);
    ~VrexApp() override;

    // The router shown (none until the container is found).
    router::Router* router() const;
    router::RouterView* routerView() const { return routerView_; }
    router::EscapeBack* escapeBack() const { return escapeBack_.get(); }
    // The routed page with the upload overlay above it: what the desktop frame holds.
    QWidget* pageStack() const { return pageStack_; }
    DesktopFrame* desktopFrame() const { return desktopFrame_; }
    UploadStatusOverlay* uploadOverlay() const { return uploadOverlay_; }

private:
    void showRouter(const std::shared_ptr<router::Router>& router);

    ThemeHost* themeHost_ = nullptr;
    QWidget* pageStack_ = nullptr;
    DesktopFrame* desktopFrame_ = nullptr;
    QWidget* content_ = nullptr;
    UploadStatusOverlay* uploadOverlay_ = nullptr;
    bool uploadsOpened_ = false;
    std::shared_ptr<router::Router> router_;
    QPointer<router::RouterView> routerView_;
    std::unique_ptr<router::EscapeBack> escapeBack_;
};

}  // namespace vrex
