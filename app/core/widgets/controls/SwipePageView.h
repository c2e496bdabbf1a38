#pragma once

#include "core/widgets/WidgetTreeWatch.h"
#include "core/widgets/controls/LeftPressTracker.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/clock/Clock.h"
#include "platform/motion/AnimationController.h"

#include <QAbstractScrollArea>
#include <QPointF>

#include <chrono>
#include <functional>
#include <vector>

namespace vrex {

namespace swipePageMetrics {
// A drag released further than this share of a page goes on to the neighbour.
inline constexpr double turnShare = 0.2;
// A whole page's way to settle; shorter ways take their share of it, at least the shortest.
inline constexpr std::chrono::milliseconds settleDuration{300};
inline constexpr std::chrono::milliseconds shortestSettle{120};
// Past the first or last page the pages follow the pointer at this share, at most this share of a
// page, and spring back when let go.
inline constexpr double overscrollFollow = 0.4;
inline constexpr double overscrollLimit = 0.25;
// A touchpad's sideways scroll settles on a page once it stood still this long.
inline constexpr std::chrono::milliseconds scrollSettle{120};
}  // namespace swipePageMetrics

// Pages side by side, one in view and each as large as the view: a horizontal drag, a sideways
// touchpad scroll or wheel, or Left and Right (while something inside has the focus) move to the
// neighbour; a drag that ends less than a fifth of the way goes back; past the first and the last
// page the pages give a little and bounce back. A page that has the focus hands it to the next
// page shown (when that one takes the focus). The horizontal scroll bar (never shown) is the
// position in pixels, one page being the width of the view, so PagePeekHint can nudge it.
//
// It only watches the pointer (the pages get every press, move and release and keep their taps and
// holds); once a drag moves the pages, what happens in them is theirs to decide (a tap detector
// sees the pointer travel). Vertical wheel turns and drags go on to the page it sits in.
//
//     auto* pages = new SwipePageView;
//     pages->setPages({first, second});
//     pages->setOnPageChanged([this](int page) { ... });
class SwipePageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit SwipePageView(QWidget* parent = nullptr);
    ~SwipePageView() override;

    // Takes the pages, in order (they become the view's); the pages held before are deleted.
    void setPages(std::vector<QWidget*> pages);
    int count() const { return static_cast<int>(pages_.size()); }
    QWidget* page(int index) const;

    // The page nearest to the position (0 without pages).
    int currentPage() const { return current_; }
    // The position in pages, fractional while the pages move (beyond 0 or the last while they give).
    double position() const;
    // To the page at once, or sliding (clamped to the pages there are).
    void jumpTo(int index);
    void animateTo(int index);

    // Off (a single page, say): drags, sideways scrolls and keys move nothing.
    void setSwipeEnabled(bool enabled);
    bool swipeEnabled() const { return swipeEnabled_; }
    bool isDragging() const { return dragging_; }
    bool isSettling() const { return settle_.isAnimating(); }

    // The current page changed (the page nearest the position, as soon as it is).
    void setOnPageChanged(std::function<void(int)> onPageChanged) { onPageChanged_ = std::move(onPageChanged); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool canSwipe() const { return swipeEnabled_ && pages_.size() > 1; }
    int pageWidth() const;
    double maxPixels() const;
    // The position in pixels, beyond the ends while the pages give.
    double pixels() const;
    // Puts the pages at a raw position (pixels), the part beyond the ends given as overscroll.
    void setPixels(double raw);
    void placePages();
    void noteCurrent();
    // An event of a page or of anything in it, on its way there.
    bool observePage(QEvent* event);
    void observeMouse(QEvent* event);
    void endDrag();
    void settleTo(int index);
    void scrollSideways(double dx);
    // A sideways scroll or wheel turns pages; false: the wheel goes on.
    bool handleWheel(QWheelEvent* event);

    std::vector<QWidget*> pages_;
    int current_ = 0;
    bool swipeEnabled_ = true;
    double overscroll_ = 0;

    LeftPressTracker press_;
    bool dragging_ = false;
    bool refused_ = false;
    double pressPixels_ = 0;
    double dragRaw_ = 0;

    motion::AnimationController settle_{swipePageMetrics::settleDuration};
    ListenerHandle settleListener_;
    ListenerHandle settleStatusListener_;
    double settleFrom_ = 0;
    double settleTo_ = 0;

    // A sideways touchpad scroll under way: its raw position and the settle after it.
    bool scrolling_ = false;
    double scrollRaw_ = 0;
    double scrollStart_ = 0;
    clock::TimerHandle scrollTimer_;
    double wheelNotches_ = 0;

    std::function<void(int)> onPageChanged_;
    WidgetTreeWatch pagesWatch_{[this](QObject*, QEvent* event) { return observePage(event); }};
};

}  // namespace vrex
