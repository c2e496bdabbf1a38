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
class IconView;
class RouteMapPositionImage;
class StyledText;
class VrexCard;

namespace routeMapCardMetrics {
inline constexpr QMargins padding{16, 14, 16, 16};
inline constexpr int titleGap = 4;
inline constexpr int planGap = 12;
inline constexpr int saveGap = 12;
inline constexpr double planRadius = 12;
inline constexpr int openIconSize = 18;
inline constexpr int openIconGap = 8;
}  // namespace routeMapCardMetrics

// Where a route starts on its wall's plan (or, outdoors, the area map), in a card: the title and
// the plan with the route's dot. With an open action the title has the enlarging icon after it and
// a tap on the card (or Enter and Space on it) runs the action: the wall's whole plan.
class RouteMapCard : public QWidget {
    Q_OBJECT
public:
    RouteMapCard(bool outdoor, QString planUrl, RouteMapPosition position, std::function<void()> onOpen = {},
                 QWidget* parent = nullptr);

    void setPosition(RouteMapPosition position);
    // The open action; none: the card opens nothing.
    void setOnOpen(std::function<void()> onOpen);
    bool opens() const { return opens_; }
    StyledText* title() const { return title_; }
    RouteMapPositionImage* plan() const { return plan_; }
    VrexCard* card() const { return card_; }
    IconView* openIcon() const { return openIcon_; }

private:
    VrexCard* card_;
    StyledText* title_;
    IconView* openIcon_;
    RouteMapPositionImage* plan_;
    bool opens_ = false;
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
