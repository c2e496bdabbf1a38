#pragma once

#include "platform/async/ChangeNotifier.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace vrex::router {
class Router;
}

namespace vrex {

// Follows the session's router (routerProvider) for a view of the main navigation: calls build
// with the entry litNavEntry lights for the router's location and the fallback, once the host is
// in its session, after every change of the router's location, and when the fallback changes. The
// desktop side bar passes the shown shell's tab as the fallback. A child of the host.
class LitNavBuilder : public QObject {
    Q_OBJECT
public:
    LitNavBuilder(QWidget* host, int fallback, std::function<void(int lit)> build);
    ~LitNavBuilder() override;

    void setFallback(int fallback);
    int fallback() const { return fallback_; }
    // The entry lit at the last build; -1 before the first.
    int lit() const { return lit_; }

private:
    void follow(const std::shared_ptr<router::Router>& router);
    void rebuild();

    std::function<void(int)> build_;
    int fallback_;
    int lit_ = -1;
    std::weak_ptr<router::Router> router_;
    ListenerHandle routerListener_;
};

}  // namespace vrex
