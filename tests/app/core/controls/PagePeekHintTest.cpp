// The page peek hint on a real scroll area on screen, on the app's clock: when it plays, how far
// it slides, and what stops it.
#include "core/widgets/controls/PagePeekHint.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/scopes/ReducedMotion.h"
#include "tests/app/core/controls/ControlsFixture.h"
#include "tests/support/EventLoop.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace std::chrono_literals;
using namespace vrex;
using vrex::controls_testing::ControlsScreen;
using vrex::testing::drainEvents;

namespace {

constexpr int pageWidth = 300;
constexpr int galleryHeight = 200;

// A horizontal gallery: pages side by side, one viewport wide each.
QScrollArea* gallery(int pages)
{
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* strip = new QWidget;
    strip->setFixedSize(pageWidth * pages, galleryHeight);
    area->setWidget(strip);
    area->setFixedSize(pageWidth, galleryHeight);
    return area;
}

class PagePeekHintTest : public controls_testing::WithEnglish {
protected:
    clock::ManualClock clock;
    clock::ScopedClock installed{clock};
    motion::ScopedDurationScale realDurations{1};

    // Follows the gallery's position: the furthest it went and every value it took.
    struct Track {
        int furthest = 0;
        int changes = 0;
    };
    std::shared_ptr<Track> follow(QScrollArea* area)
    {
        auto track = std::make_shared<Track>();
        QObject::connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, area, [track](int v) {
            track->furthest = std::max(track->furthest, v);
            ++track->changes;
        });
        return track;
    }
};

}  // namespace

TEST_F(PagePeekHintTest, withMorePagesItSlidesAFifthOfAPageAndBackOnceAfterItSettled)
{
    struct Case {
        const char* name;
        int pages;
        bool reducedMotion;
        bool plays;
    };
    const Case cases[] = {
        {"two pages", 2, false, true},
        {"one page", 1, false, false},
        {"reduced motion", 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scopes::ReducedMotion::setEnabled(c.reducedMotion);
        ControlsScreen screen(ThemeMode::light, QSize(600, 500));
        QScrollArea* area = gallery(c.pages);
        auto* hint = new PagePeekHint(area, c.pages);
        screen.layout().addWidget(hint);
        drainEvents();
        const auto track = follow(area);
        ASSERT_DOUBLE_EQ(hint->visibleShare(), 1.0);

        clock.advance(749ms);
        EXPECT_EQ(track->changes, 0);
        EXPECT_FALSE(hint->playing());
        clock.advance(1ms);
        EXPECT_EQ(hint->playing(), c.plays);
        // Out in 280 ms, 60 ms still, back in 220 ms.
        clock.advance(280ms);
        EXPECT_EQ(area->horizontalScrollBar()->value(), c.plays ? pageWidth / 5 : 0);
        clock.advance(60ms + 220ms + 32ms);
        EXPECT_EQ(track->furthest, c.plays ? pageWidth / 5 : 0);
        EXPECT_EQ(area->horizontalScrollBar()->value(), 0);
        EXPECT_FALSE(hint->playing());
        EXPECT_EQ(hint->armed(), !c.plays);

        // Once is enough.
        const int changes = track->changes;
        hint->setPageCount(c.pages + 1);
        drainEvents();
        clock.advance(3000ms);
        EXPECT_EQ(track->changes, changes);
    }
    scopes::ReducedMotion::setEnabled(false);
}

TEST_F(PagePeekHintTest, touchingTheGalleryStopsTheHintAndLiftingSnapsToTheNearestPage)
{
    struct Case {
        const char* name;
        int draggedTo;  // where the user's drag leaves the gallery (-1: where the hint stopped)
        int settles;
    };
    const Case cases[] = {
        {"stopped part way out", -1, 0},
        {"dragged past half a page", 190, pageWidth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlsScreen screen(ThemeMode::light, QSize(600, 500));
        QScrollArea* area = gallery(3);
        auto* hint = new PagePeekHint(area, 3);
        screen.layout().addWidget(hint);
        drainEvents();
        QScrollBar* position = area->horizontalScrollBar();

        clock.advance(750ms + 150ms);
        ASSERT_TRUE(hint->playing());
        const int stoppedAt = position->value();
        EXPECT_GT(stoppedAt, 0);
        EXPECT_LT(stoppedAt, pageWidth / 5);
        QTest::mousePress(area->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_FALSE(hint->playing());
        clock.advance(400ms);
        EXPECT_EQ(position->value(), stoppedAt);  // it stays where the press stopped it
        if (c.draggedTo >= 0) position->setValue(c.draggedTo);
        QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        clock.advance(29ms);
        EXPECT_EQ(position->value(), c.draggedTo >= 0 ? c.draggedTo : stoppedAt);
        clock.advance(1ms + 140ms + 32ms);
        EXPECT_EQ(position->value(), c.settles);
        // An interrupted hint counts as played.
        EXPECT_FALSE(hint->armed());
        clock.advance(3000ms);
        EXPECT_EQ(position->value(), c.settles);
    }
}

TEST_F(PagePeekHintTest, inAScrollingPageItWaitsForTheScrollToStopAndPlaysAgainOnlyAfterLeavingTheView)
{
    ControlsScreen screen(ThemeMode::light, QSize(600, 500));
    auto* outer = new QScrollArea;
    outer->setFrameShape(QFrame::NoFrame);
    outer->setFixedSize(500, 400);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(800);  // the gallery starts below the fold
    QScrollArea* area = gallery(2);
    auto* hint = new PagePeekHint(area, 2);
    column->addWidget(hint);
    column->addSpacing(800);
    outer->setWidget(content);
    screen.layout().addWidget(outer);
    drainEvents();
    const auto track = follow(area);
    QScrollBar* page = outer->verticalScrollBar();

    clock.advance(2000ms);
    EXPECT_DOUBLE_EQ(hint->visibleShare(), 0.0);
    EXPECT_EQ(track->changes, 0);

    // Scrolled into view in steps 50 ms apart, the last one now: nothing while the page scrolls,
    // the hint 750 ms after it stood still for 150 ms.
    auto scrollTo = [&](int value) {
        for (int step = 0; step < 4; ++step) {
            clock.advance(50ms);
            page->setValue(page->value() + (value - page->value()) / (4 - step));
        }
    };
    scrollTo(700);
    EXPECT_TRUE(hint->outerScrolling());
    EXPECT_DOUBLE_EQ(hint->visibleShare(), 1.0);
    clock.advance(149ms);
    EXPECT_TRUE(hint->outerScrolling());
    clock.advance(1ms);
    EXPECT_FALSE(hint->outerScrolling());
    clock.advance(749ms);
    EXPECT_EQ(track->changes, 0);
    clock.advance(1ms + 600ms);
    EXPECT_EQ(track->furthest, pageWidth / 5);
    EXPECT_FALSE(hint->armed());

    // Scrolled partly away and back: still played.
    scrollTo(850);
    EXPECT_GT(hint->visibleShare(), 0.05);
    scrollTo(700);
    clock.advance(2000ms);
    EXPECT_FALSE(hint->armed());
    const int changes = track->changes;

    // Out of sight and back: it plays again.
    scrollTo(0);
    EXPECT_TRUE(hint->armed());
    scrollTo(700);
    clock.advance(150ms + 750ms + 300ms);
    EXPECT_GT(track->changes, changes);
}
