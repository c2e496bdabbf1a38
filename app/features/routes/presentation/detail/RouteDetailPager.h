#pragma once

#include "features/routes/domain/detail/RouteSwipe.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>

namespace vrex {

namespace routeDetailPagerMetrics {
// The pages built on each side of the one nearest to the position.
inline constexpr int builtAround = 1;
}  // namespace routeDetailPagerMetrics

// The route page's pages side by side, one route each, every page as large as the pager: the
// position is in pixels (one page being the pager's width) and moves only when told (its owner
// feeds it from the route swipe and the keyboard), never by itself. The page nearest to the
// position and its neighbours are built (ahead of the swipe that shows them) and kept while they
// stay within that reach; a page further away is let go once the pager rests. Each page is made
// by the builder for its index and keeps its own state as long as it is built. A page that had
// the focus hands it to the page the position settles on.
class RouteDetailPager : public QWidget {
    Q_OBJECT
public:
    using PageBuilder = std::function<QWidget*(int index)>;

    RouteDetailPager(int count, int initialIndex, PageBuilder build, QWidget* parent = nullptr);
    ~RouteDetailPager() override;

    int count() const { return count_; }
    double pixels() const { return pixels_; }
    double maxPixels() const;
    // The pager as the swipe sees it; none until it has a width.
    std::optional<RouteSwipePager> swipeGeometry() const;

    // The page nearest to the position (halves away from zero).
    int currentIndex() const;
    // Where a settle under way goes, else the current page.
    int targetIndex() const;
    bool isSettling() const { return settle_.isAnimating(); }
    // The built page at the index, or nullptr.
    QWidget* page(int index) const;
    std::vector<int> builtIndexes() const;

    // To the position at once (clamped to the pages), stopping a settle.
    void jumpToPixels(double pixels);
    // Slides to the page (clamped) over 150 ms, easing out.
    void settleTo(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setPixels(double pixels);
    void placePages();
    void buildAround(int index);
    void letGoFarPages();
    void noteCurrent();

    int count_;
    PageBuilder build_;
    double pixels_ = 0;
    int current_ = 0;
    std::map<int, QWidget*> pages_;

    motion::AnimationController settle_;
    ListenerHandle settleListener_;
    ListenerHandle settleStatusListener_;
    double settleFrom_ = 0;
    double settleToPixels_ = 0;
    int settleTarget_ = 0;
};

}  // namespace vrex
