/*
 * Lays route pages out side by side along one pixel position, builds those near it and slides
 * between them. Both jumpToPixels and the settle animation move through setPixels, which clamps
 * the position, lets noteCurrent update the nearest page and build its neighbours, then has
 * placePages set the geometry. pages_ owns the choice of what is built: buildAround only adds to
 * it and letGoFarPages only removes, the latter when a settle completes or the pager is resized. A
 * resize sets the position directly from the target page, since pixels mean nothing without the
 * width.
 */
#include "features/routes/presentation/detail/RouteDetailPager.h"

#include "platform/motion/Curves.h"

#include <QApplication>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace vrex {

RouteDetailPager::RouteDetailPager(int count, int initialIndex, PageBuilder build, QWidget* parent)
    : QWidget(parent), count_(std::max(count, 0)), build_(std::move(build)), settle_(routeSwipeMetrics::settleDuration)
{
    setObjectName(QStringLiteral("routeDetailPager"));
    setAttribute(Qt::WA_TranslucentBackground);
    // pixels_ is still 0 here even when the initial page is not the first. The first resizeEvent
    // brings it in line: with page 3 current and a width of 400 it becomes 1200.
    current_ = std::clamp(initialIndex, 0, std::max(count_ - 1, 0));
    settleTarget_ = current_;
    settleListener_ = settle_.addListener([this] {
        setPixels(settleFrom_ + (settleToPixels_ - settleFrom_) * motion::curves::easeOutCubic(settle_.value()));
    });
    // The end position is set exactly before far pages go, so current_ is final when letGoFarPages
    // measures the distance from it. Pages passed on the way stay built until then.
    settleStatusListener_ = settle_.addStatusListener([this] {
        if (settle_.status() != motion::AnimationController::Status::Completed) return;
        setPixels(settleToPixels_);
        letGoFarPages();
    });
    buildAround(current_);
}

RouteDetailPager::~RouteDetailPager() = default;

QSize RouteDetailPager::sizeHint() const { return QSize(0, 0); }

QSize RouteDetailPager::minimumSizeHint() const { return QSize(0, 0); }

double RouteDetailPager::maxPixels() const { return count_ > 0 ? double(count_ - 1) * width() : 0.0; }

std::optional<RouteSwipePager> RouteDetailPager::swipeGeometry() const
{
    if (width() <= 0 || count_ == 0) return std::nullopt;
    return RouteSwipePager{.pixels = pixels_, .viewportExtent = double(width()), .minExtent = 0, .maxExtent = maxPixels(),
                           .pageCount = count_};
}

int RouteDetailPager::currentIndex() const { return current_; }

// During a slide current_ is only the page passing by, so callers that need the destination ask
// here.
int RouteDetailPager::targetIndex() const { return settle_.isAnimating() ? settleTarget_ : current_; }

QWidget* RouteDetailPager::page(int index) const
{
    const auto it = pages_.find(index);
    return it == pages_.end() ? nullptr : it->second;
}

std::vector<int> RouteDetailPager::builtIndexes() const
{
    std::vector<int> indexes;
    for (const auto& [index, page] : pages_) indexes.push_back(index);
    return indexes;
}

void RouteDetailPager::jumpToPixels(double pixels)
{
    settle_.stop();
    setPixels(pixels);
}

void RouteDetailPager::settleTo(int index)
{
    if (count_ == 0) return;
    settleTarget_ = std::clamp(index, 0, count_ - 1);
    // The start and end are stored before the controller is touched, because its listener reads
    // both. Starting from pixels_ lets a new settle take over in mid-slide: at width 400, going
    // from 520 to page 2 runs from 520 to 800.
    settleFrom_ = pixels_;
    settleToPixels_ = double(settleTarget_) * width();
    settle_.stop();
    settle_.setValue(0);
    settle_.forward();
}

void RouteDetailPager::setPixels(double pixels)
{
    pixels_ = std::clamp(pixels, 0.0, maxPixels());
    noteCurrent();
    placePages();
}

void RouteDetailPager::noteCurrent()
{
    const int w = width();
    if (w <= 0 || count_ == 0) return;
    // At width 400, position 599 is nearest to page 1 and position 600 (1.5 pages) rounds up to
    // page 2.
    const int nearest = std::clamp(static_cast<int>(std::lround(pixels_ / w)), 0, count_ - 1);
    if (nearest == current_) return;
    QWidget* left = page(current_);
    current_ = nearest;
    buildAround(current_);
    // The keyboard's place goes with the route shown.
    const QWidget* focused = QApplication::focusWidget();
    QWidget* shown = page(current_);
    // Focus moves only if it was on the page being left or on a widget inside it; focus anywhere
    // else in the window is not taken.
    if (left && shown && focused && (focused == left || left->isAncestorOf(focused))) {
        shown->setVisible(true);
        shown->setFocus(Qt::OtherFocusReason);
    }
}

void RouteDetailPager::buildAround(int index)
{
    namespace m = routeDetailPagerMetrics;
    // The range is cut at both ends, so page 0 builds only 0 and 1, and with a count of 0 the loop
    // does not run.
    for (int i = std::max(0, index - m::builtAround); i <= std::min(count_ - 1, index + m::builtAround); ++i) {
        if (pages_.count(i)) continue;
        QWidget* made = build_(i);
        made->setParent(this);
        pages_[i] = made;
    }
    placePages();
}

void RouteDetailPager::letGoFarPages()
{
    namespace m = routeDetailPagerMetrics;
    for (auto it = pages_.begin(); it != pages_.end();) {
        if (std::abs(it->first - current_) > m::builtAround) {
            QWidget* gone = it->second;
            // The page leaves the map before it is scheduled for deletion, so placePages and
            // page() can no longer reach it.
            it = pages_.erase(it);
            gone->hide();
            gone->deleteLater();
        } else {
            ++it;
        }
    }
}

void RouteDetailPager::placePages()
{
    const int w = width();
    const int h = height();
    for (const auto& [index, page] : pages_) {
        // At width 400 and position 600, page 1 lies at -200 and page 2 at 200, both visible,
        // while page 0 at -600 is hidden. A page exactly one width away is hidden too.
        const double left = double(index) * w - pixels_;
        page->setGeometry(static_cast<int>(std::lround(left)), 0, w, h);
        // Only what can be seen is shown (and painted); the others wait, built.
        page->setVisible(w > 0 && std::abs(left) < w);
    }
}

void RouteDetailPager::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The route in view stays in view at its new width.
    const int target = targetIndex();
    settle_.stop();
    pixels_ = double(target) * width();
    current_ = target;
    buildAround(current_);
    letGoFarPages();
}

}  // namespace vrex
