/*
 * Lays pages out in a row by one fractional position and draws the dots that follow it. Slides and
 * drags both end in setPosition(), which clamps, places the pages and then reports in a fixed
 * order: pages that came into view, the move, a new current page. A drag stops a running slide,
 * and its release starts a new one with slideTo(). The dots know nothing of the pager, so their
 * owner has to pass the position on.
 */
#include "features/home/presentation/OnboardingPager.h"

#include "core/theme/ThemeScope.h"
#include "platform/motion/Curves.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace onboardingPagerLook {
inline constexpr motion::Cubic easeInOutCubic(0.645, 0.045, 0.355, 1.0);
}  // namespace onboardingPagerLook

namespace onboardingDotsMetrics {
inline constexpr double dotSize = 8;
inline constexpr double pillWidth = 24;
inline constexpr double gap = 8;
inline constexpr double faintOpacity = 0.25;
}  // namespace onboardingDotsMetrics

OnboardingPager::OnboardingPager(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("onboarding-pager"));
    moveListener_ = move_.addListener([this] {
        setPosition(from_ + (to_ - from_) * onboardingPagerLook::easeInOutCubic(move_.value()));
    });
}

void OnboardingPager::setPages(std::vector<QWidget*> pages)
{
    pages_ = std::move(pages);
    // No page counts as in view yet, so the one showing is reported by the placing below or, if
    // the pager is still hidden, from showEvent().
    inView_.assign(pages_.size(), false);
    for (QWidget* page : pages_) page->setParent(this);
    placePages();
}

void OnboardingPager::animateTo(int index)
{
    if (pages_.empty()) return;
    const int target = std::clamp(index, 0, count() - 1);
    slideTo(target, onboardingPagerMetrics::moveDuration);
}

void OnboardingPager::slideTo(double target, std::chrono::milliseconds duration)
{
    // Both ends are set before the controller moves, because its listener computes the position
    // from them. Starting at position_ lets a new slide take over from a running one without a
    // jump.
    from_ = position_;
    to_ = target;
    move_.setDuration(duration);
    move_.setValue(0.0);
    move_.forward();
}

void OnboardingPager::setPosition(double position)
{
    position_ = std::clamp(position, 0.0, maxPosition());
    placePages();
    if (onMoved_) onMoved_();
    // At 0.5 page 1 is already the nearest, at 0.49 still page 0. current_ is updated before the
    // call, so the callback can read currentPage().
    const int nearest = static_cast<int>(std::lround(position_));
    if (nearest != current_) {
        current_ = nearest;
        if (onPageChanged_) onPageChanged_(current_);
    }
}

void OnboardingPager::placePages()
{
    const int w = width();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        // With a width of 400 and position 0.25, page 0 lies at -100, page 1 at 300 and page 2, at
        // 700, is out of view.
        const double offset = static_cast<double>(i) - position_;
        pages_[i]->setGeometry(static_cast<int>(std::lround(offset * w)), 0, w, height());
        // A page is in view while any of it shows; one coming into view starts afresh.
        const bool visible = std::abs(offset) < 1.0 && isVisible();
        pages_[i]->setVisible(std::abs(offset) < 1.0);
        if (visible && !inView_[i] && onPageEntered_) {
            // Marked before the call, so a callback that leads back here does not report the page
            // twice.
            inView_[i] = true;
            onPageEntered_(static_cast<int>(i));
        }
        inView_[i] = visible;
    }
}

void OnboardingPager::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePages();
}

void OnboardingPager::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placePages();
}

void OnboardingPager::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || pages_.empty()) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    dragging_ = false;
    pressPoint_ = event->position().toPoint();
    pressPosition_ = position_;
    event->accept();
}

void OnboardingPager::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_ || width() <= 0) return;
    const int dx = event->position().toPoint().x() - pressPoint_.x();
    // A shorter move stays a plain press, and a running slide goes on.
    if (!dragging_ && std::abs(dx) < QApplication::startDragDistance()) return;
    if (!dragging_) {
        // The page follows the pointer from where it is now, also mid-slide.
        dragging_ = true;
        move_.stop();
        // With the distance already covered added, the setPosition() below yields position_ again,
        // so the page does not jump by the drag threshold.
        pressPosition_ = position_ + static_cast<double>(dx) / width();
    }
    setPosition(pressPosition_ - static_cast<double>(dx) / width());
    event->accept();
}

void OnboardingPager::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_) return;
    pressed_ = false;
    if (!dragging_) return;
    dragging_ = false;
    const int dx = event->position().toPoint().x() - pressPoint_.x();
    // On a width of 400, a drag of 100 to the left gives 0.25; that is above 0.2, so from page 0
    // the target becomes 1.
    const double moved = static_cast<double>(-dx) / std::max(1, width());
    // From the page the drag started on: far enough one way goes on, else back.
    const double start = std::round(pressPosition_);
    double target = start;
    if (moved > onboardingPagerMetrics::settleShare) target = start + 1;
    else if (moved < -onboardingPagerMetrics::settleShare) target = start - 1;
    target = std::clamp(target, 0.0, maxPosition());
    // The time shrinks with the way left: 0.775 of a page takes 310 ms, while 0.1 would take 40
    // and is raised to 120.
    const auto way = std::chrono::milliseconds(
        std::llround(onboardingPagerMetrics::moveDuration.count() * std::min(1.0, std::abs(target - position_))));
    slideTo(target, std::max(way, onboardingPagerMetrics::shortestSettle));
    event->accept();
}

OnboardingDots::OnboardingDots(int count, QWidget* parent) : QWidget(parent), count_(count)
{
    setObjectName(QStringLiteral("onboarding-dots"));
    setFixedHeight(static_cast<int>(onboardingDotsMetrics::dotSize));
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void OnboardingDots::setPosition(double position)
{
    position_ = position;
    update();
}

double OnboardingDots::dotWidth(int index) const
{
    using namespace onboardingDotsMetrics;
    // At position 0.25 three dots are 20, 12 and 8 wide. What one dot loses the next one gains, so
    // the row keeps its total width while pages move.
    const double nearness = std::max(0.0, 1.0 - std::abs(index - position_));
    return dotSize + (pillWidth - dotSize) * nearness;
}

QSize OnboardingDots::sizeHint() const
{
    using namespace onboardingDotsMetrics;
    const double width = pillWidth + (count_ - 1) * dotSize + (count_ - 1) * gap;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(dotSize)};
}

void OnboardingDots::paintEvent(QPaintEvent*)
{
    using namespace onboardingDotsMetrics;
    const QColor accent = colorsOf(this).accent;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    double total = (count_ - 1) * gap;
    for (int i = 0; i < count_; ++i) total += dotWidth(i);
    double x = (width() - total) / 2;
    for (int i = 0; i < count_; ++i) {
        const double w = dotWidth(i);
        // Gets the nearness back from the width: 20 gives 0.75, and with it an opacity of 0.8125.
        const double nearness = (w - dotSize) / (pillWidth - dotSize);
        painter.setBrush(withOpacity(accent, faintOpacity + (1 - faintOpacity) * nearness));
        painter.drawRoundedRect(QRectF(x, 0, w, dotSize), dotSize / 2, dotSize / 2);
        x += w + gap;
    }
}

}  // namespace vrex
