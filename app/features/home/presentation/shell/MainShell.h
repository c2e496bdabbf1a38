#pragma once

#include "core/navigation/ShellNav.h"
#include "features/home/domain/shell/TabHistory.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

class QGraphicsOpacityEffect;

namespace vrex::router {
class NavigationShell;
class Router;
}  // namespace vrex::router

namespace vrex {

class ShellBottomBar;

namespace mainShellMetrics {
inline constexpr std::chrono::milliseconds tabFade{150};
// The tabs' opacity at the start of the fade.
inline constexpr double fadeFrom = 0.45;
}  // namespace mainShellMetrics

// The frame of every signed-in tab page: the router's five tabs on the application background,
// with everything around them — the tab bar (outside the desktop layout and picture in picture),
// a short fade on each tab change, the history of tabs for back, the leave question, the
// publication of the tab for the desktop frame (shellNavProvider), the friend banner, and the jobs
// that run once a user is inside.
class MainShell : public QWidget {
    Q_OBJECT
public:
    explicit MainShell(router::NavigationShell* tabs, QWidget* parent = nullptr);
    ~MainShell() override;

    router::NavigationShell* tabs() const { return tabs_; }

    // The one tab switch of the application (tab bar, side bar and menu commands): a light haptic
    // tap, a home refresh for tab 0, and the tab; the current tab goes back to its first page.
    void tapTab(int index);
    // A back request with nothing to pop: the newest tab left, else home, else the leave question
    // (one at a time).
    void goBack();

    const TabHistory& history() const { return history_; }
    double tabOpacity() const;
    bool showsBottomBar() const;
    ShellBottomBar* bottomBar() const { return bar_; }
    bool isLeaving() const { return leaving_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void attach();
    void scheduleBuild();
    void build();
    void trackTab(int index);
    void publishAfterFrame(int index);
    void applyFade();
    void layOutBar();
    void refreshBar();
    QCoro::Task<> askToLeave();

    router::NavigationShell* tabs_;
    QWidget* background_ = nullptr;
    ShellBottomBar* bar_ = nullptr;
    QGraphicsOpacityEffect* fadeEffect_ = nullptr;

    TabHistory history_;
    motion::AnimationController fade_{mainShellMetrics::tabFade};
    ListenerHandle fadeListener_;
    ShellNavPublisher publisher_;
    std::weak_ptr<router::Router> router_;
    ListenerHandle routerListener_;

    bool attached_ = false;
    bool shownOnce_ = false;
    bool buildScheduled_ = false;
    bool leaving_ = false;
    bool pip_ = false;
    bool desktop_ = false;
    int unseenMeetups_ = 0;
};

}  // namespace vrex
