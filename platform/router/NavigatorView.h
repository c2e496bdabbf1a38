#pragma once

#include "platform/router/Navigator.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace vrex::router {

class PageHost;

// Shows a navigator: one PageHost per route, stacked in order, each page built by its route's
// builder when it first appears (and again when its location changes). A route arriving on top
// enters with its transition while the ones below stay visible; a route leaving the top leaves
// with its transition. Routes under a settled opaque page are hidden.
class NavigatorView : public QWidget {
    Q_OBJECT
public:
    explicit NavigatorView(std::shared_ptr<Navigator> navigator, QWidget* parent = nullptr);
    ~NavigatorView() override;

    Navigator& navigator() const { return *navigator_; }
    const std::shared_ptr<Navigator>& navigatorPtr() const { return navigator_; }

    // The host of a route (nullptr when the route has none, or has left).
    PageHost* hostOf(const RouteEntry& entry) const;
    // The page widget of a route.
    QWidget* pageOf(const RouteEntry& entry) const;
    // Every host, bottom first, including the ones still leaving.
    std::vector<PageHost*> hosts() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    QWidget* build(const RouteEntry& entry);
    QWidget* buildError(const RouteEntry& entry, const QString& error);
    void retire(PageHost* host, bool animate);
    void restack();
    void updateVisibility();
    std::vector<PopGuard> guardsOf(const RouteEntry& entry) const;

    std::shared_ptr<Navigator> navigator_;
    ListenerHandle listener_;
    std::vector<PageHost*> live_;
    // Hosts whose route has left: under the entering top page until it settles, or above
    // everything while their own leave transition runs.
    std::vector<QPointer<PageHost>> under_;
    std::vector<QPointer<PageHost>> over_;
    quint64 topId_ = 0;
};

}  // namespace vrex::router
