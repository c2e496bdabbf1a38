#pragma once

#include "features/generator/presentation/PhotoFit.h"

#include "features/generator/presentation/widgets/SwipeGesture.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace vrex {

class SwipeGestureInput;

namespace routePagerMetrics {
// A move to a neighbour page (ease-out cubic).
inline constexpr std::chrono::milliseconds moveDuration{190};
}  // namespace routePagerMetrics


// The horizontal list of route pages, one as large as the list, side by side. It never scrolls by
// dragging: its owner moves it (goTo, jump), and a swipe, a sideways touchpad scroll or an arrow
// key is only reported (`swiped`) for the owner to decide. Pages are made by the factory as the
// count grows and kept until it shrinks or they are made again.
class RoutePager : public QWidget {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget*(int index)>;

    explicit RoutePager(PageFactory factory, QWidget* parent = nullptr);
    ~RoutePager() override;

    // Makes the pages missing below the count and drops those at or past it; the position stays
    // within the pages.
    void setPageCount(int count);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    QWidget* page(int index) const;
    // Makes the page again (its proposal changed in a way it does not follow itself).
    void remakePage(int index);

    // A list without pages has nowhere to go: moves do nothing.
    bool attached() const { return !pages_.isEmpty(); }
    double position() const { return position_; }
    // The position rounded: the page mostly shown.
    int currentPage() const;
    bool moving() const { return moving_; }

    // Moves to the page (kept within the pages): animated over 190 ms, or at once. Nothing when it
    // is already there or on its way there.
    void goTo(int page, bool animate = true);
    void jump(int page) { goTo(page, false); }

    // Whether the current page is zoomed in now: a swipe then pans it and never turns the page.
    void setZoomedQuery(std::function<bool()> zoomed) { zoomed_ = std::move(zoomed); }
    const SwipeGestureInput& input() const { return *input_; }

Q_SIGNALS:
    // Every move by goTo or jump, in pairs, also one cut short by the next (the owner counts the
    // moves in flight, so it can tell its own page changes from others).
    void moveStarted();
    void moveFinished();
    // The page mostly shown changed.
    void pageChanged(int page);
    // The user asked for the previous or the next page.
    void swiped(SwipeMove move);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setPosition(double position);
    void placePages();
    void finishMove();

    PageFactory factory_;
    QList<QPointer<QWidget>> pages_;
    double position_ = 0;
    int reportedPage_ = 0;
    bool moving_ = false;
    double from_ = 0;
    double to_ = 0;
    motion::AnimationController animation_{routePagerMetrics::moveDuration};
    ListenerHandle animationListener_;
    ListenerHandle statusListener_;
    std::function<bool()> zoomed_;
    SwipeGestureInput* input_ = nullptr;
};

}  // namespace vrex
