#pragma once

#include "core/routes/ClimbingRoute.h"
#include "features/routes/domain/detail/RoutePageCase.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QStackedLayout;

namespace vrex {

class GoneScreen;
class RouteDetailBody;

// One route of the route page: its document live (routeDocumentProvider), the climber loader (56)
// until the first answer, then the route's body while the viewer may see it (RoutePageCase), else
// the page that stands in for it. Every change of the document reaches the body at once (a route
// edited, graded or placed on the plan elsewhere); a route that goes (deleted, hidden, its author
// blocked) turns into its stand-in, and one that comes back gets a new body.
class RouteDetailPage : public QWidget {
    Q_OBJECT
public:
    RouteDetailPage(QString wallId, QString routeId, QWidget* parent = nullptr);
    ~RouteDetailPage() override;

    const QString& wallId() const { return wallId_; }
    const QString& routeId() const { return routeId_; }
    bool isLoading() const { return !shown_.has_value(); }
    // What the page shows; none while it loads.
    std::optional<RoutePageCase> shownCase() const { return shown_; }
    RouteDetailBody* body() const;
    GoneScreen* goneScreen() const;

private:
    void showLoading();
    void showRoute(const ClimbingRoute& route);
    void showGone(RoutePageCase shown);
    void present(QWidget* view);

    QString wallId_;
    QString routeId_;
    QStackedLayout* stack_;
    std::optional<RoutePageCase> shown_;
    QPointer<QWidget> current_;
    QPointer<RouteDetailBody> body_;
    QPointer<GoneScreen> gone_;
};

}  // namespace vrex
