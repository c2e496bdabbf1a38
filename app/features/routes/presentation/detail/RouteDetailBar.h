#pragma once

#include "core/routes/ClimbingRoute.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>

class QGraphicsOpacityEffect;

namespace vrex {

class ContentMenuButton;
class FrostedAppBar;
class HitArea;
class StyledText;

namespace routeDetailBarMetrics {
inline constexpr std::chrono::milliseconds titleFade{150};
inline constexpr int actionSize = 44;
inline constexpr int iconSize = 22;
inline constexpr int backIconSize = 24;
}  // namespace routeDetailBarMetrics

// The route page's bar, 56 high above the scrolling page: back (the previous page, else the walls),
// the route's censored name fading in (150 ms) once the page scrolled past its photo, and the
// route's actions by role: the report-or-block menu for someone else's route (not for its authors;
// when it ends in a report or a block the page closes if it can), the QR code to share it, and the
// editor for its authors and in the administrator mode (a route deleted there closes the page, or
// goes to its wall).
class RouteDetailBar : public QWidget {
    Q_OBJECT
public:
    RouteDetailBar(QString wallId, ClimbingRoute route, QWidget* parent = nullptr);
    ~RouteDetailBar() override;

    void setRoute(ClimbingRoute route);
    // The viewer writes the route (author, co-author or the administrator mode); signed in at all.
    void setViewer(const QString& uid, bool adminMode);
    void setTitleVisible(bool visible);
    bool titleVisible() const { return titleVisible_; }
    // 0 (hidden) .. 1 (shown) as drawn now.
    double titleOpacity() const;

    FrostedAppBar* appBar() const { return bar_; }
    HitArea* backButton() const { return back_; }
    StyledText* title() const { return title_; }
    ContentMenuButton* reportMenu() const { return report_; }
    HitArea* qrButton() const { return qr_; }
    HitArea* editButton() const { return edit_; }

    // The editor of the route, as the edit button opens it.
    QCoro::Task<> openEditor();

private:
    void showRoles();
    void openQrSheet();

    QString wallId_;
    ClimbingRoute route_;
    QString uid_;
    bool adminMode_ = false;
    bool titleVisible_ = false;
    bool editing_ = false;

    FrostedAppBar* bar_ = nullptr;
    HitArea* back_ = nullptr;
    StyledText* title_ = nullptr;
    QGraphicsOpacityEffect* titleFade_ = nullptr;
    ContentMenuButton* report_ = nullptr;
    HitArea* qr_ = nullptr;
    HitArea* edit_ = nullptr;
    motion::AnimationController fade_{routeDetailBarMetrics::titleFade};
    ListenerHandle fadeListener_;
};

}  // namespace vrex
