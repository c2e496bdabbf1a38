/*
 * Shows pages side by side in a scroll area and turns them by drag, sideways scroll, wheel notch
 * or arrow key. The position is the hidden scroll bar's whole value plus overscroll_, which holds
 * the rounding rest and the way past the ends. Movement goes through setPixels, which updates the
 * current page and then places the pages. A drag or scroll moves them directly and finishes in
 * settleTo, which animates to one page; jumpTo ends a running settle and goes there at once. The
 * bar's slider is marked as held while the pages move, so that observers of the bar can tell.
 */
#include "core/widgets/controls/SwipePageView.h"

#include "platform/motion/Curves.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vrex {

SwipePageView::SwipePageView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    settleListener_ = settle_.addListener([this] {
        // The controller runs from 0 to 1, and the eased value is mapped onto the way from
        // settleFrom_ to settleTo_.
        setPixels(settleFrom_ + (settleTo_ - settleFrom_) * motion::curves::easeOutCubic(settle_.value()));
    });
    settleStatusListener_ = settle_.addStatusListener([this] {
        if (settle_.status() != motion::AnimationController::Status::Completed) return;
        setPixels(settleTo_);
        horizontalScrollBar()->setSliderDown(false);
    });
}

SwipePageView::~SwipePageView()
{
    // The timer's callback uses this object, so it must not fire after the destructor.
    scrollTimer_.cancel();
}

// Zero hints let the surrounding layout choose the size; the pages do not hold the window open.
QSize SwipePageView::sizeHint() const { return QSize(0, 0); }

QSize SwipePageView::minimumSizeHint() const { return QSize(0, 0); }

void SwipePageView::setPages(std::vector<QWidget*> pages)
{
    for (QWidget* old : pages_) {
        // The view owns its pages: one missing from the new list is deleted, while one in both
        // lists survives, so callers must not keep pointers to dropped pages.
        if (std::find(pages.begin(), pages.end(), old) == pages.end()) delete old;
    }
    pages_ = std::move(pages);
    for (QWidget* page : pages_) {
        page->setParent(viewport());
        pagesWatch_.watch(page);
    }
    // The bar's range must fit the new page count before the jump, since QScrollBar clamps values
    // to its range. The null event skips the base class handler.
    resizeEvent(nullptr);
    // When the current page no longer exists, the last one takes over: page 2 with two pages left
    // becomes 1. An empty list gives 0.
    jumpTo(std::min(current_, std::max(0, count() - 1)));
}

QWidget* SwipePageView::page(int index) const
{
    if (index < 0 || index >= count()) return nullptr;
    return pages_[static_cast<std::size_t>(index)];
}

int SwipePageView::pageWidth() const { return std::max(0, viewport()->width()); }

// This is the position of the last page: three pages of 400 px end at 800. The check for no pages
// avoids a negative end.
double SwipePageView::maxPixels() const { return pages_.empty() ? 0.0 : double(count() - 1) * pageWidth(); }

double SwipePageView::pixels() const { return horizontalScrollBar()->value() + overscroll_; }

double SwipePageView::position() const
{
    const int w = pageWidth();
    // At 600 px with pages of 400 the position is 1.5. Without a width there is nothing to divide
    // by, so the current page stands in.
    return w > 0 ? pixels() / w : double(current_);
}

void SwipePageView::setPixels(double raw)
{
    const double high = maxPixels();
    QScrollBar* bar = horizontalScrollBar();
    double value = raw;
    if (raw < 0) {
        value = 0;
    } else if (raw > high) {
        value = high;
    }
    // overscroll_ must be set before the bar moves, because scrollContentsBy reads pixels(). A raw
    // 100.4 becomes bar value 100 and rest 0.4; a raw -30 becomes 0 and -30.
    overscroll_ = raw - value;
    const int whole = static_cast<int>(std::lround(value));
    overscroll_ += value - whole;
    if (bar->value() != whole) {
        bar->setValue(whole);  // places the pages through scrollContentsBy
    } else {
        // The bar sends no change for an equal value, yet the rest may differ, as it does past the
        // ends, so the pages are placed from here.
        noteCurrent();
        placePages();
    }
}

void SwipePageView::scrollContentsBy(int, int)
{
    // The current page first: the focus moves on before the page that had it is hidden.
    noteCurrent();
    placePages();
}

void SwipePageView::placePages()
{
    const int w = pageWidth();
    const int h = viewport()->height();
    const double at = pixels();
    for (int i = 0; i < count(); ++i) {
        // At 500 px with pages of 400, page 1 lies at -100 and page 2 at 300, both visible; page 0
        // at -500 and page 3 at 700 are hidden. At rest the neighbours lie exactly one width away
        // and are hidden too.
        const double left = double(i) * w - at;
        QWidget* page = pages_[static_cast<std::size_t>(i)];
        page->setGeometry(static_cast<int>(std::lround(left)), 0, w, h);
        // Only what can be seen is shown (and painted).
        page->setVisible(std::abs(left) < w);
    }
}

void SwipePageView::noteCurrent()
{
    const int w = pageWidth();
    if (w <= 0 || pages_.empty()) return;
    // The page changes at the halfway mark: with pages of 400, 599 px still counts as page 1 and
    // 600 as page 2. The clamp covers positions past the ends.
    const int nearest = std::clamp(static_cast<int>(std::lround(pixels() / w)), 0, count() - 1);
    if (nearest == current_) return;
    QWidget* left = page(current_);
    const QWidget* focused = QApplication::focusWidget();
    current_ = nearest;
    // The keyboard's place goes with the page shown, when the page takes the focus.
    QWidget* shown = page(current_);
    if (left && focused && (focused == left || left->isAncestorOf(focused)) && shown->focusPolicy() != Qt::NoFocus) {
        // A hidden widget takes no focus: the page shows now (placePages puts it in its place).
        shown->setVisible(true);
        shown->setFocus(Qt::OtherFocusReason);
    }
    if (onPageChanged_) {
        // The call goes through a copy, so the function stays alive even if the handler replaces
        // onPageChanged_ while it runs.
        const auto changed = onPageChanged_;
        changed(current_);
    }
}

void SwipePageView::resizeEvent(QResizeEvent* event)
{
    if (event) QAbstractScrollArea::resizeEvent(event);
    const int w = pageWidth();
    QScrollBar* bar = horizontalScrollBar();
    // Steps of at least 1 keep the bar valid while the view has no width.
    bar->setPageStep(std::max(1, w));
    bar->setSingleStep(std::max(1, w / 10));
    bar->setRange(0, static_cast<int>(maxPixels()));
    // The page in view stays in view at its new width.
    if (!dragging_ && !settle_.isAnimating()) {
        overscroll_ = 0;
        bar->setValue(current_ * w);
    }
    // Needed even after setValue: an unchanged bar value triggers no scrollContentsBy, but the
    // pages still need their new size.
    placePages();
}

void SwipePageView::jumpTo(int index)
{
    settle_.stop();
    scrolling_ = false;
    // A scroll still waiting to settle would otherwise pull the pages away from the target
    // afterwards.
    scrollTimer_.cancel();
    horizontalScrollBar()->setSliderDown(false);
    if (pages_.empty()) {
        current_ = 0;
        return;
    }
    const int target = std::clamp(index, 0, count() - 1);
    overscroll_ = 0;
    setPixels(double(target) * pageWidth());
    if (pageWidth() <= 0 && target != current_) {
        // Not laid out yet: the page is the current one all the same.
        current_ = target;
        if (onPageChanged_) onPageChanged_(current_);
    }
}

void SwipePageView::animateTo(int index)
{
    if (pages_.empty()) return;
    settleTo(std::clamp(index, 0, count() - 1));
}

void SwipePageView::setSwipeEnabled(bool enabled)
{
    if (swipeEnabled_ == enabled) return;
    swipeEnabled_ = enabled;
    // A drag in progress ends as if released, so the pages do not stay between two places.
    if (!enabled && dragging_) endDrag();
}

void SwipePageView::settleTo(int index)
{
    using namespace swipePageMetrics;
    const int w = pageWidth();
    settleFrom_ = pixels();
    settleTo_ = double(index) * w;
    // The time shrinks with the distance: a quarter of a page left takes a quarter of
    // settleDuration, a page or more takes all of it, and shortestSettle is the floor.
    const double way = w > 0 ? std::abs(settleTo_ - settleFrom_) / w : 0.0;
    const auto duration = std::chrono::milliseconds(std::llround(settleDuration.count() * std::min(1.0, way)));
    settle_.stop();
    // The peek hint and others see the pages move until they rest.
    horizontalScrollBar()->setSliderDown(true);
    settle_.setDuration(std::max(duration, shortestSettle));
    settle_.setValue(0);
    settle_.forward();
}

void SwipePageView::observeMouse(QEvent* event)
{
    using namespace swipePageMetrics;
    switch (press_.see(event)) {
    case LeftPressTracker::Step::pressed:
        if (settle_.isAnimating()) {
            // The pages stop under the pointer.
            settle_.stop();
            horizontalScrollBar()->setSliderDown(false);
        }
        dragging_ = false;
        refused_ = false;
        // Where the press found the pages is the base for the whole drag, also when it caught them
        // in the middle of a settle.
        pressPixels_ = pixels();
        dragRaw_ = pressPixels_;
        return;
    case LeftPressTracker::Step::moved: {
        const QPointF d = press_.at() - press_.pressAt();
        if (!dragging_) {
            // Once a movement is judged not to be a swipe it stays refused until the next press,
            // even if it turns sideways later.
            if (refused_) return;
            const int slop = QApplication::startDragDistance();
            if (std::abs(d.x()) < slop && std::abs(d.y()) < slop) return;
            // A mostly vertical drag is not a swipe.
            if (!canSwipe() || std::abs(d.x()) <= std::abs(d.y())) {
                refused_ = true;
                return;
            }
            dragging_ = true;
            horizontalScrollBar()->setSliderDown(true);
        }
        // Moving the pointer left raises the position and brings the next page in. dragRaw_ keeps
        // the undamped way, which endDrag measures; the damping below affects what is shown.
        dragRaw_ = pressPixels_ - d.x();
        const double w = pageWidth();
        const double high = maxPixels();
        double raw = dragRaw_;
        // Past the ends the pages give a little.
        if (raw < 0) raw = -std::min(-raw * overscrollFollow, overscrollLimit * w);
        if (raw > high) raw = high + std::min((raw - high) * overscrollFollow, overscrollLimit * w);
        setPixels(raw);
        return;
    }
    case LeftPressTracker::Step::released:
        if (dragging_) endDrag();
        return;
    case LeftPressTracker::Step::none:
        return;
    }
}

void SwipePageView::endDrag()
{
    using namespace swipePageMetrics;
    dragging_ = false;
    press_.reset();
    const int w = pageWidth();
    if (w <= 0 || pages_.empty()) {
        horizontalScrollBar()->setSliderDown(false);
        return;
    }
    // From the page the drag started on: far enough one way goes on, else back.
    const double moved = (dragRaw_ - pressPixels_) / w;
    // With pages of 400, a press at 400 starts from page 1, and a drag 300 px to the left gives
    // moved 0.75. If that exceeds turnShare the target is page 2, so one drag turns at most one
    // page.
    int target = static_cast<int>(std::lround(pressPixels_ / w));
    if (moved > turnShare) ++target;
    else if (moved < -turnShare) --target;
    settleTo(std::clamp(target, 0, count() - 1));
}

void SwipePageView::scrollSideways(double dx)
{
    using namespace swipePageMetrics;
    if (!scrolling_) {
        // The first event of a series fixes the starting point; the later ones add to scrollRaw_
        // until the timer's callback ends the series.
        scrolling_ = true;
        settle_.stop();
        scrollStart_ = pixels();
        scrollRaw_ = scrollStart_;
        horizontalScrollBar()->setSliderDown(true);
    }
    scrollRaw_ -= dx;
    const double w = pageWidth();
    // The undamped way is what gets clamped and later measured, so moved lies between -1 and 1
    // while the width stays the same.
    const double high = maxPixels();
    // A scroll never goes further than one page from where it began.
    scrollRaw_ = std::clamp(scrollRaw_, scrollStart_ - w, scrollStart_ + w);
    double raw = scrollRaw_;
    if (raw < 0) raw = -std::min(-raw * overscrollFollow, overscrollLimit * w);
    if (raw > high) raw = high + std::min((raw - high) * overscrollFollow, overscrollLimit * w);
    setPixels(raw);
    scrollTimer_ = clock::Clock::current().singleShot(scrollSettle, [this] {
        scrolling_ = false;
        // The width is read again because the view may have been resized since the last scroll
        // event.
        const int width = pageWidth();
        if (width <= 0 || pages_.empty()) return;
        const double moved = (scrollRaw_ - scrollStart_) / width;
        int target = static_cast<int>(std::lround(scrollStart_ / width));
        if (moved > turnShare) ++target;
        else if (moved < -turnShare) --target;
        settleTo(std::clamp(target, 0, count() - 1));
    });
}

bool SwipePageView::observePage(QEvent* event)
{
    // A sideways scroll anywhere on a page turns pages; up and down go on.
    if (event->type() == QEvent::Wheel && handleWheel(static_cast<QWheelEvent*>(event))) {
        // Taken: it goes no further up.
        event->accept();
        return true;
    }
    // Mouse events are watched but not taken: the false result lets the page's own widgets handle
    // them too.
    observeMouse(event);
    return false;
}

bool SwipePageView::viewportEvent(QEvent* event)
{
    observeMouse(event);
    if (event->type() == QEvent::Hide) {
        // A hidden view may not get the release, so the drag is finished here and the press
        // forgotten.
        if (dragging_) endDrag();
        press_.reset();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool SwipePageView::handleWheel(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    const QPoint pixel = event->pixelDelta();
    // Pixel deltas, as trackpads send them, take precedence over the angle. A tie counts as
    // vertical and is left to the page.
    const bool sideways = !pixel.isNull() ? std::abs(pixel.x()) > std::abs(pixel.y()) : std::abs(angle.x()) > std::abs(angle.y());
    if (!sideways || !canSwipe()) return false;
    if (!pixel.isNull()) {
        scrollSideways(pixel.x());
        return true;
    }
    // 120 units make one notch of a common wheel. Finer wheels add up: two events of 60 turn one
    // page.
    wheelNotches_ += angle.x() / 120.0;
    // Less than a notch moves nothing yet, but the event is still taken so that nothing further up
    // scrolls with it.
    if (std::abs(wheelNotches_) < 1) return true;
    const int step = wheelNotches_ > 0 ? -1 : 1;
    // The remainder is dropped, so 1.5 notches turn one page and the count begins again from zero.
    wheelNotches_ = 0;
    animateTo(current_ + step);
    return true;
}

void SwipePageView::wheelEvent(QWheelEvent* event)
{
    // Up and down are the page's.
    event->setAccepted(handleWheel(event));
}

void SwipePageView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && canSwipe() && event->modifiers() == Qt::NoModifier) {
        const int target = current_ + (key == Qt::Key_Left ? -1 : 1);
        if (target >= 0 && target < count()) {
            animateTo(target);
            event->accept();
            return;
        }
    }
    // Other keys, and an arrow that would lead past the first or last page, go on to the parent
    // widget.
    event->ignore();
}

}  // namespace vrex
