/*
 * Lays the pages side by side and slides them by one number, the position, counted in pages. goTo
 * sets a start and a target, the animation's listeners carry the position between them, and
 * finishMove ends the move. Each change of position goes through setPosition, which places the
 * pages and reports when another one is mostly shown. Swipes and arrow keys only come out as a
 * signal and move nothing here.
 */
#include "features/generator/presentation/widgets/RoutePager.h"

#include "features/generator/presentation/widgets/SwipeGestureInput.h"
#include "platform/motion/Curves.h"

#include <algorithm>
#include <cmath>

namespace vrex {

RoutePager::RoutePager(PageFactory factory, QWidget* parent) : QWidget(parent), factory_(std::move(factory))
{
    setObjectName(QStringLiteral("routePager"));
    setFocusPolicy(Qt::StrongFocus);
    input_ = new SwipeGestureInput(
        this, [this] { return zoomed_ && zoomed_(); }, [this](SwipeMove move) { Q_EMIT swiped(move); });
    animationListener_ = animation_.addListener([this] {
        if (!moving_) return;
        setPosition(from_ + (to_ - from_) * motion::curves::easeOutCubic(animation_.value()));
    });
    statusListener_ = animation_.addStatusListener([this] {
        if (moving_ && animation_.status() == motion::AnimationController::Status::Completed) finishMove();
    });
}

RoutePager::~RoutePager() = default;

void RoutePager::setPageCount(int count)
{
    count = std::max(count, 0);
    while (pages_.size() > count) {
        if (QWidget* gone = pages_.takeLast()) gone->deleteLater();
    }
    while (pages_.size() < count) {
        QWidget* made = factory_ ? factory_(static_cast<int>(pages_.size())) : nullptr;
        // An empty widget takes the place when the factory gives nothing, so indexes keep matching
        // the pages.
        if (!made) made = new QWidget;
        made->setParent(this);
        pages_.append(made);
    }
    if (!pages_.isEmpty() && position_ > pages_.size() - 1) setPosition(pages_.size() - 1);
    placePages();
}

QWidget* RoutePager::page(int index) const
{
    if (index < 0 || index >= pages_.size()) return nullptr;
    return pages_[index];
}

void RoutePager::remakePage(int index)
{
    if (index < 0 || index >= pages_.size()) return;
    if (QWidget* old = pages_[index]) old->deleteLater();
    QWidget* made = factory_ ? factory_(index) : nullptr;
    if (!made) made = new QWidget;
    made->setParent(this);
    pages_[index] = made;
    placePages();
}

int RoutePager::currentPage() const { return static_cast<int>(std::lround(position_)); }

void RoutePager::goTo(int page, bool animate)
{
    if (!attached()) return;
    page = std::clamp(page, 0, static_cast<int>(pages_.size()) - 1);
    // Already there, or on the way there: nothing to do.
    if (moving_ ? (to_ == page && animate) : position_ == page) return;
    // A move cut short still ends as a pair.
    if (moving_) {
        // The old move jumps to its target first, so the new one starts there: going to 3 during a
        // slide from 1 to 2 shows 2 at once, then slides from 2 to 3.
        animation_.stop();
        finishMove();
    }
    moving_ = true;
    Q_EMIT moveStarted();
    from_ = position_;
    to_ = page;
    if (!animate) {
        setPosition(to_);
        finishMove();
        return;
    }
    animation_.setValue(0);
    animation_.forward();
}

void RoutePager::finishMove()
{
    if (!moving_) return;
    // Cleared first, so a second call for the same move returns above and one moveStarted gets one
    // moveFinished.
    moving_ = false;
    setPosition(to_);
    Q_EMIT moveFinished();
}

void RoutePager::setPosition(double position)
{
    position_ = position;
    placePages();
    const int shown = currentPage();
    if (shown != reportedPage_) {
        reportedPage_ = shown;
        Q_EMIT pageChanged(shown);
    }
}

void RoutePager::placePages()
{
    const int w = width();
    const double offset = position_ * w;
    for (int i = 0; i < pages_.size(); ++i) {
        QWidget* p = pages_[i];
        if (!p) continue;
        // With a width of 400 and a position of 1.25, page 1 lies at -100 and page 2 at 300; page
        // 0 is 1.25 away and hidden.
        p->setGeometry(static_cast<int>(std::lround(i * w - offset)), 0, w, height());
        // Only the pages in sight are shown (and painted).
        p->setVisible(std::abs(i - position_) < 1);
    }
}

void RoutePager::resizeEvent(QResizeEvent*) { placePages(); }

}  // namespace vrex
