#pragma once

#include "core/widgets/WidgetTreeWatch.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/clock/Clock.h"
#include "platform/motion/AnimationController.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstdint>

#include <QAbstractScrollArea>
class QScrollBar;

namespace vrex {

// A one-time hint on a horizontal page view (a photo gallery): 750 ms after the gallery settled in
// view on its first page, the first page slides a fifth of a page to the side and back, to show
// that more pages follow. It only watches the gallery's raw pointer events (never takes them), so
// the gallery's own scrolling works unchanged; touching or scrolling the gallery stops the hint.
//
// The page view is a scroll area whose horizontal scroll bar is the position in pixels, one page
// being the width of its viewport. The hint plays once per arming: armed when made, and again only
// after the gallery was scrolled (by the page it sits in) to less than 5 % visible. It never plays
// with one page, while the page it sits in scrolls, under another route or dialog, with less than
// half of it visible, or with reduced motion.
//
//     layout->addWidget(new PagePeekHint(gallery, photos.size()));
class PagePeekHint : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds delay{750};
    static constexpr double slideShare = 0.2;
    static constexpr std::chrono::milliseconds slideOut{280};
    static constexpr std::chrono::milliseconds pause{60};
    static constexpr std::chrono::milliseconds slideBack{220};
    static constexpr std::chrono::milliseconds snapDelay{30};
    static constexpr std::chrono::milliseconds snapDuration{140};
    // The page the gallery sits in counts as scrolling until it stood still this long.
    static constexpr std::chrono::milliseconds outerSettle{150};

    PagePeekHint(QAbstractScrollArea* pageView, int pageCount, QWidget* parent = nullptr);
    ~PagePeekHint() override;

    QAbstractScrollArea* pageView() const { return pageView_; }
    int pageCount() const { return pageCount_; }
    void setPageCount(int count);

    bool armed() const { return armed_; }
    bool playing() const { return playing_; }
    bool pending() const { return timer_.isActive(); }
    bool outerScrolling() const { return outerScrolling_; }
    // How much of the gallery is on screen, 0 to 1.
    double visibleShare() const;
    // The page the gallery shows, as a fraction (0 on the first page).
    double currentPage() const;

protected:
    bool event(QEvent* event) override;

private:
    enum class Leg { none, out, back, snap };

    void schedule();
    void scheduleAfterFrame();
    void play();
    bool aliveFor(std::uint64_t generation) const;
    void runLeg(Leg leg, double to, std::chrono::milliseconds duration);
    void legCompleted();
    void pointerDown();
    void pointerUp();
    void snapToPage();
    void findOuter();
    void outerMoved();
    void setOuterScrolling(bool scrolling);
    bool pageViewScrolling() const;
    // An event of the gallery or of anything in it, seen on its way there and never taken.
    bool observeGallery(QEvent* event);
    QScrollBar* pager() const;

    QPointer<QAbstractScrollArea> pageView_;
    int pageCount_;
    QPointer<QAbstractScrollArea> outer_;
    std::vector<QMetaObject::Connection> outerConnections_;
    bool outerScrolling_ = false;
    clock::TimerHandle outerSettleTimer_;

    clock::TimerHandle timer_;
    clock::TimerHandle pauseTimer_;
    clock::TimerHandle snapTimer_;
    bool armed_ = true;
    bool playing_ = false;
    bool interrupted_ = false;
    std::uint64_t generation_ = 0;
    std::uint64_t playedGeneration_ = 0;
    double restPixels_ = 0;

    motion::AnimationController motion_{slideOut};
    ListenerHandle motionListener_;
    ListenerHandle motionStatusListener_;
    Leg leg_ = Leg::none;
    double legFrom_ = 0;
    double legTo_ = 0;
    motion::Curve legCurve_;
    WidgetTreeWatch galleryWatch_{[this](QObject*, QEvent* event) { return observeGallery(event); }};
};

}  // namespace vrex
