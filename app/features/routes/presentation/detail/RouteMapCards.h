#pragma once

#include "core/routes/RouteMapPosition.h"

#include <QMargins>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace vrex {

class ActionButton;
class RouteMapPositionImage;
class StyledText;

namespace routeMapCardMetrics {
inline constexpr QMargins padding{16, 14, 16, 16};
inline constexpr int titleGap = 4;
inline constexpr int planGap = 12;
inline constexpr int saveGap = 12;
inline constexpr double planRadius = 12;
}  // namespace routeMapCardMetrics

// Where a route starts on its wall's plan (or, outdoors, the area map), in a card: the title and
// the plan with the route's dot. Opening the full wall plan from it waits for that plan's page.
class RouteMapCard : public QWidget {
    Q_OBJECT
public:
    RouteMapCard(bool outdoor, QString planUrl, RouteMapPosition position, QWidget* parent = nullptr);

    void setPosition(RouteMapPosition position);
    StyledText* title() const { return title_; }
    RouteMapPositionImage* plan() const { return plan_; }

private:
    StyledText* title_;
    RouteMapPositionImage* plan_;
};

// Asks for a route's start on the plan while it has no place: the title and the hint, the plan
// (a press, or the arrows, picks the point), and once a point is picked "Save" at the right, which
// runs the save with the point and is off while it runs. The point stays picked after a failed save.
class RouteMarkOnMapCard : public QWidget {
    Q_OBJECT
public:
    using Save = std::function<QCoro::Task<>(double x, double y)>;

    RouteMarkOnMapCard(QString planUrl, Save save, QWidget* parent = nullptr);

    std::optional<RouteMapPosition> picked() const { return picked_; }
    bool saving() const { return saving_; }
    StyledText* title() const { return title_; }
    StyledText* hint() const { return hint_; }
    RouteMapPositionImage* plan() const { return plan_; }
    ActionButton* saveButton() const { return save_; }

private:
    void pick(double x, double y);
    QCoro::Task<> runSave();
    void showState();

    Save onSave_;
    std::optional<RouteMapPosition> picked_;
    bool saving_ = false;
    StyledText* title_;
    StyledText* hint_;
    RouteMapPositionImage* plan_;
    ActionButton* save_;
};

}  // namespace vrex
