#pragma once

#include "features/routes/domain/detail/RouteSwipe.h"
#include "platform/clock/Clock.h"

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <vector>

class QKeyEvent;
class QTouchEvent;
class QWheelEvent;

namespace vrex {

class RouteDetailPager;

// The input of the route page's pager: what the mouse, a touch screen and a touchpad do anywhere
// over it goes to the route swipe (RouteSwipe), and what the swipe answers moves the pager; Alt+Left
// and Alt+Right, wherever the keyboard is on the page, step to the previous or next route (they
// work in text fields too, where the arrows alone are the field's).
//
// It watches the application's events (a page's buttons and photos keep theirs: nothing but a
// claimed touchpad swipe and the keys are taken), each event once, where it first arrives. A
// scroller inside the shown route that starts moving sideways during a touch (the photos, the photo
// numbers, the authors) takes the touch from the swipe: its scroll bar moving tells it, except while
// the photos' one-time hint nudges them. Times are the app clock's.
class RouteSwipeInput : public QObject {
    Q_OBJECT
public:
    // `scope`: the page whose keyboard focus the keys come from (the screen around the pager).
    RouteSwipeInput(RouteDetailPager* pager, QWidget* scope);
    ~RouteSwipeInput() override;

    const RouteSwipe& swipe() const { return swipe_; }
    // One route back (-1) or on (+1) from where the pager is going, within the routes.
    void step(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What tells one event from another, as it is handed from a widget to its parents.
    struct Seen {
        QEvent::Type type = QEvent::None;
        quint64 timestamp = 0;
        QPointF global;
        int buttons = 0;
        QPoint pixelDelta;
        QPoint angleDelta;
        int phase = 0;
        int points = 0;
        bool operator==(const Seen&) const = default;
    };

    bool over(const QWidget* widget) const;
    bool firstSight(QWidget* receiver, const Seen& seen);
    void mouse(QEvent* event);
    bool wheel(QWheelEvent* event);
    void touch(QTouchEvent* event);
    bool key(QWidget* receiver, QKeyEvent* event);
    void watchInnerScrollers();
    void apply(const RouteSwipeEffects& effects);
    std::chrono::milliseconds now() const;

    QPointer<RouteDetailPager> pager_;
    QPointer<QWidget> scope_;
    RouteSwipe swipe_;
    std::optional<Seen> lastSeen_;
    QPointer<QWidget> lastReceiver_;
    std::vector<QMetaObject::Connection> innerScrollers_;
    clock::TimerHandle quiet_;
    // Touch points pressed here; each is handed to the swipe at its first move, which shows that the
    // touch itself arrives here (when nothing took it, its mouse copy does instead).
    std::map<int, RouteSwipePointer> pressedTouches_;
    std::set<int> fedTouches_;
};

}  // namespace vrex
