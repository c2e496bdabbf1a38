#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QPoint>
#include <QWidget>

#include <chrono>
#include <functional>
#include <vector>

namespace vrex {

namespace onboardingPagerMetrics {
inline constexpr std::chrono::milliseconds moveDuration{400};
// A drag released further than this share of the width goes on to the next page.
inline constexpr double settleShare = 0.2;
// Drags settle at least this fast, however short the way left.
inline constexpr std::chrono::milliseconds shortestSettle{120};
}  // namespace onboardingPagerMetrics

// Pages side by side, one in view: dragged with the mouse (a drag past a fifth of the width goes on
// to the neighbour when released) or moved by animateTo, which slides in 400 ms with an ease-in-out
// cubic curve on the app's clock. The position is fractional while pages move; the current page
// is the one nearest to it.
class OnboardingPager : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingPager(QWidget* parent = nullptr);

    // Takes the pages, in order (their parent becomes the pager).
    void setPages(std::vector<QWidget*> pages);
    int count() const { return static_cast<int>(pages_.size()); }
    QWidget* page(int index) const { return pages_.at(static_cast<std::size_t>(index)); }

    int currentPage() const { return current_; }
    double position() const { return position_; }
    bool isMoving() const { return move_.isAnimating() || dragging_; }
    // Slides to the page (clamped to the pages there are).
    void animateTo(int index);

    // The current page changed (it is the one nearest the position).
    void setOnPageChanged(std::function<void(int)> onPageChanged) { onPageChanged_ = std::move(onPageChanged); }
    // The position changed.
    void setOnMoved(std::function<void()> onMoved) { onMoved_ = std::move(onMoved); }
    // A page came into view after being out of it (also the first page when first shown).
    void setOnPageEntered(std::function<void(int)> onPageEntered) { onPageEntered_ = std::move(onPageEntered); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void slideTo(double target, std::chrono::milliseconds duration);
    void setPosition(double position);
    void placePages();
    double maxPosition() const { return pages_.empty() ? 0.0 : static_cast<double>(pages_.size() - 1); }

    std::vector<QWidget*> pages_;
    std::vector<bool> inView_;
    double position_ = 0;
    int current_ = 0;

    motion::AnimationController move_{onboardingPagerMetrics::moveDuration};
    ListenerHandle moveListener_;
    double from_ = 0;
    double to_ = 0;

    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressPoint_;
    double pressPosition_ = 0;

    std::function<void(int)> onPageChanged_;
    std::function<void()> onMoved_;
    std::function<void(int)> onPageEntered_;
};

// Three dots in the accent colour: the current one an expanded pill, the others faint. Follows the
// pager's position, so the pill stretches across while the pages move.
class OnboardingDots : public QWidget {
    Q_OBJECT
public:
    OnboardingDots(int count, QWidget* parent = nullptr);

    void setPosition(double position);
    double position() const { return position_; }
    // The width of a dot at this position (8 for a dot, 24 for the current page's pill).
    double dotWidth(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_;
    double position_ = 0;
};

}  // namespace vrex
