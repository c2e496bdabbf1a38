/*
 * Slides a gallery's first page a little aside and back, as a hint that more pages follow. Being
 * shown, a new page count or the end of outer scrolling leads to schedule(), which starts a delay;
 * play() then checks again and runs an out leg, a pause and a back leg, with one animation
 * controller driving the pager's scroll bar. A press or an outer scroll calls pointerDown(), which
 * raises generation_ so that a pending pause callback knows its run is over. armed_ allows one
 * play until the gallery has been scrolled nearly out of sight.
 */
#include "core/widgets/controls/PagePeekHint.h"

#include "platform/motion/Curves.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/PageHost.h"
#include "platform/scopes/PostFrame.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace pagePeekCurves {
// The platform's ease-in-out cubic.
const motion::Cubic easeInOutCubic(0.645, 0.045, 0.355, 1.0);
}  // namespace pagePeekCurves

PagePeekHint::PagePeekHint(QAbstractScrollArea* pageView, int pageCount, QWidget* parent)
    : QWidget(parent), pageView_(pageView), pageCount_(pageCount)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(pageView);
    galleryWatch_.watch(pageView);
    // Maps the controller's 0..1 onto the current leg: from 0 to 60 px, an eased 0.5 sets the
    // pager to 30. Outside a leg the value is ignored, so the gallery moves freely.
    motionListener_ = motion_.addListener([this] {
        if (leg_ == Leg::none || !pageView_) return;
        const double eased = legCurve_ ? legCurve_(motion_.value()) : motion_.value();
        pager()->setValue(static_cast<int>(std::lround(legFrom_ + (legTo_ - legFrom_) * eased)));
    });
    motionStatusListener_ = motion_.addStatusListener([this] {
        if (motion_.status() == motion::AnimationController::Status::Completed) legCompleted();
    });
    scheduleAfterFrame();
}

// Qt would drop the outer connections only in the base destructor, after the members their lambdas
// use are gone.
PagePeekHint::~PagePeekHint()
{
    timer_.cancel();
    ++generation_;
    for (const auto& connection : outerConnections_) disconnect(connection);
}

QScrollBar* PagePeekHint::pager() const
{
    return pageView_->horizontalScrollBar();
}

void PagePeekHint::setPageCount(int count)
{
    if (pageCount_ == count) return;
    pageCount_ = count;
    scheduleAfterFrame();
}

// The position counted in viewport widths: 150 px in a 600 px viewport is 0.25. It is 0 while the
// viewport has no width.
double PagePeekHint::currentPage() const
{
    if (!pageView_) return 0;
    const int extent = pageView_->viewport()->width();
    return extent > 0 ? double(pager()->value()) / extent : 0;
}

void PagePeekHint::scheduleAfterFrame()
{
    QPointer<PagePeekHint> self(this);
    scopes::afterNextFrame(this, [self] {
        if (self) self->schedule();
    });
}

// Cancels the pending delay first, so each call starts the wait afresh or, when a condition fails,
// leaves none running.
void PagePeekHint::schedule()
{
    timer_.cancel();
    if (!armed_ || playing_ || pageCount_ <= 1 || !pageView_ || motion::reducedMotion()) return;
    if (outerScrolling_ || visibleShare() < 0.5) return;
    QPointer<PagePeekHint> self(this);
    timer_ = clock::Clock::current().singleShot(delay, [self] {
        if (self) self->play();
    });
}

void PagePeekHint::play()
{
    timer_ = clock::TimerHandle();
    // The conditions are tested again because they may have changed during the delay. The gallery
    // must also rest at its start: in a 400 px viewport, 8 px (0.02 of a page) is already too far.
    // Returning here leaves armed_ set, so a later schedule() can still play the hint.
    if (!armed_ || playing_ || pageCount_ <= 1 || !pageView_ || motion::reducedMotion()) return;
    if (outerScrolling_ || visibleShare() < 0.5 || currentPage() >= 0.02) return;
    const int extent = pageView_->viewport()->width();
    if (extent <= 0) return;
    armed_ = false;
    playing_ = true;
    // This run's own number; once generation_ moves past it, the run counts as cancelled.
    playedGeneration_ = ++generation_;
    restPixels_ = pager()->value();
    runLeg(Leg::out, restPixels_ + slideShare * extent, slideOut);
}

bool PagePeekHint::aliveFor(std::uint64_t generation) const
{
    return generation_ == generation && pageView_;
}

// Starts from where the pager really is, so a leg never begins with a jump. leg_ and its bounds
// are set before the controller is touched, since its listeners read them.
void PagePeekHint::runLeg(Leg leg, double to, std::chrono::milliseconds duration)
{
    leg_ = leg;
    legFrom_ = pager()->value();
    legTo_ = to;
    legCurve_ = leg == Leg::out    ? motion::Curve(motion::curves::easeOutCubic)
                : leg == Leg::back ? motion::Curve(pagePeekCurves::easeInOutCubic)
                                   : motion::Curve(motion::curves::easeOut);
    motion_.stop();
    motion_.setDuration(duration);
    motion_.setValue(0);
    motion_.forward();
}

void PagePeekHint::legCompleted()
{
    const Leg finished = leg_;
    leg_ = Leg::none;
    if (finished == Leg::out) {
        const std::uint64_t g = playedGeneration_;
        // With the generation unchanged, the gallery itself is gone and playing_ is cleared here;
        // otherwise pointerDown has already cleared it, and a newer run's flag must not be
        // touched.
        if (!aliveFor(g)) {
            if (generation_ == g) playing_ = false;
            return;
        }
        QPointer<PagePeekHint> self(this);
        pauseTimer_ = clock::Clock::current().singleShot(pause, [self, g] {
            if (!self) return;
            if (!self->aliveFor(g)) {
                if (self->generation_ == g) self->playing_ = false;
                return;
            }
            self->runLeg(Leg::back, self->restPixels_, slideBack);
        });
    } else if (finished == Leg::back) {
        if (generation_ == playedGeneration_) playing_ = false;
    }
}

// Also called when an outer area starts to scroll. armed_ is left alone, so a hint cancelled
// during its delay can be scheduled again.
void PagePeekHint::pointerDown()
{
    timer_.cancel();
    ++generation_;
    if (playing_) {
        playing_ = false;
        interrupted_ = true;
        // Stop where it is: the gallery is the user's now.
        pauseTimer_.cancel();
        // Cleared before stopping, so a notification from the controller can neither move the
        // pager nor finish the leg.
        leg_ = Leg::none;
        motion_.stop();
    }
}

// Matters only after a peek was cut short, which may have left the gallery between two pages.
void PagePeekHint::pointerUp()
{
    if (!interrupted_) return;
    interrupted_ = false;
    QPointer<PagePeekHint> self(this);
    snapTimer_ = clock::Clock::current().singleShot(snapDelay, [self] {
        if (self) self->snapToPage();
    });
}

// Goes to the nearest page: at 120 px in a 400 px viewport, page 0.3 rounds to 0. A held scroll
// bar or a running leg keeps its say.
void PagePeekHint::snapToPage()
{
    if (!pageView_ || pageViewScrolling()) return;
    const double page = currentPage();
    const double nearest = std::round(page);
    if (std::abs(page - nearest) < 0.001) return;
    runLeg(Leg::snap, nearest * pageView_->viewport()->width(), snapDuration);
}

bool PagePeekHint::pageViewScrolling() const
{
    return (pageView_ && pager()->isSliderDown()) || (leg_ != Leg::none && motion_.isAnimating());
}

// The visible part of the area, 0 to 1: a 400 x 300 gallery with 150 px of its height in view
// gives 0.5. Rectangles are compared in global coordinates, as they belong to different widgets.
double PagePeekHint::visibleShare() const
{
    if (!isVisible() || width() <= 0 || height() <= 0) return 0;
    // Under another route or a dialog, it is out of sight.
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (const auto* host = qobject_cast<const router::PageHost*>(w)) {
            const router::Navigator* navigator = host->navigator();
            if (navigator && navigator->top() != host->entry()) return 0;
            break;
        }
    }
    QRect shown(mapToGlobal(QPoint(0, 0)), size());
    if (outer_ && outer_->viewport()->isVisible() && !outer_->viewport()->size().isEmpty()) {
        const QWidget* viewport = outer_->viewport();
        shown &= QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    }
    const QWidget* top = window();
    shown &= QRect(top->mapToGlobal(QPoint(0, 0)), top->size());
    if (shown.isEmpty()) return 0;
    return double(shown.width()) * shown.height() / (double(width()) * height());
}

void PagePeekHint::findOuter()
{
    QAbstractScrollArea* found = nullptr;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            found = area;
            break;
        }
    }
    // The same area again keeps its connections; connecting at each Show would double them.
    if (found == outer_) return;
    for (const auto& connection : outerConnections_) disconnect(connection);
    outerConnections_.clear();
    outer_ = found;
    setOuterScrolling(false);
    if (!found) return;
    for (QScrollBar* bar : {found->verticalScrollBar(), found->horizontalScrollBar()}) {
        outerConnections_.push_back(connect(bar, &QScrollBar::valueChanged, this, [this] { outerMoved(); }));
        outerConnections_.push_back(connect(bar, &QScrollBar::sliderPressed, this, [this] { setOuterScrolling(true); }));
        outerConnections_.push_back(connect(bar, &QScrollBar::sliderReleased, this, [this] { outerMoved(); }));
    }
}

void PagePeekHint::outerMoved()
{
    setOuterScrolling(true);
    // Scrolled nearly out of sight: the hint may play again when it comes back.
    if (!armed_ && !playing_ && visibleShare() < 0.05) armed_ = true;
    QPointer<PagePeekHint> self(this);
    outerSettleTimer_ = clock::Clock::current().singleShot(outerSettle, [self] {
        if (!self) return;
        // A bar held still sends no moves, so the scroll is not over until it is released, which
        // comes back through outerMoved.
        const bool held = self->outer_ && (self->outer_->verticalScrollBar()->isSliderDown() ||
                                           self->outer_->horizontalScrollBar()->isSliderDown());
        if (!held) self->setOuterScrolling(false);
    });
}

// Acts only on a change: the start of a scroll cancels the hint, its end schedules it again.
void PagePeekHint::setOuterScrolling(bool scrolling)
{
    if (outerScrolling_ == scrolling) return;
    outerScrolling_ = scrolling;
    if (scrolling) {
        pointerDown();
    } else {
        schedule();
    }
}

bool PagePeekHint::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    // Needed beside ParentChange, which Qt does not send here when an ancestor is moved into
    // another scroll area.
    case QEvent::Show:
        findOuter();
        scheduleAfterFrame();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool PagePeekHint::observeGallery(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        pointerDown();
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        pointerUp();
        break;
    default:
        break;
    }
    // Only watched: the gallery handles its own input.
    return false;
}

}  // namespace vrex
