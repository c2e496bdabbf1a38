// The page list of the route browser: the photo's fit, moves animated on the manual clock and
// jumps, their signals in pairs, a list without pages, and the user's requests from real events:
// mouse drags and touches through the pages, a sideways touchpad scroll turning one page a
// gesture, the tilt wheel, the arrow keys, and a zoomed page keeping all of them.
#include "features/generator/presentation/widgets/RoutePager.h"
#include "features/generator/presentation/widgets/SwipeGestureInput.h"
#include "tests/app/features/generator/presentation/browser/BrowserFixture.h"

#include <QLabel>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTest>

#include <chrono>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// One row of the fit table: the page, the photo's width over height, the margin kept on every
// side, and the rectangle the photo must land on in page coordinates.
struct FitCase {
    const char* name;
    QSizeF size;
    double aspect;
    double margin;
    QRectF expected;
};

class FitCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitCases, thePhotoIsTheLargestRectangleOfItsAspectInsideTheMarginCentred)
{
    const FitCase& c = GetParam();
    const QRectF fitted = fitPhotoRect(c.size, c.aspect, c.margin);
    EXPECT_NEAR(fitted.x(), c.expected.x(), 1e-9);
    EXPECT_NEAR(fitted.y(), c.expected.y(), 1e-9);
    EXPECT_NEAR(fitted.width(), c.expected.width(), 1e-9);
    EXPECT_NEAR(fitted.height(), c.expected.height(), 1e-9);
}

// In tallPageWidePhoto the margins leave 384 by 784; the width binds, so the height is 384 / 1.5 =
// 256 and y is (800 - 256) / 2 = 272. In widePageTallPhoto the height binds: 584 * 0.75 = 438. A
// margin that eats the whole page (10 - 16 is negative) must still give a centred 1 by 1
// rectangle, and an aspect of 0 is taken as 0.75, so 300 wide becomes 400 high. The row names
// become test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, FitCases,
    ::testing::Values(FitCase{"tallPageWidePhoto", {400, 800}, 1.5, 8, {8, 400 - 128, 384, 256}},
                      FitCase{"widePageTallPhoto", {1000, 600}, 0.75, 8, {500 - 219, 8, 438, 584}},
                      FitCase{"exactFit", {300, 400}, 0.75, 0, {0, 0, 300, 400}},
                      FitCase{"noMargin", {800, 400}, 1, 0, {200, 0, 400, 400}},
                      FitCase{"marginLargerThanPage", {10, 10}, 1, 8, {4.5, 4.5, 1, 1}},
                      FitCase{"unknownAspectFallsBack", {300, 800}, 0, 0, {0, 200, 300, 400}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhotoAspect, isWidthOverHeightWhenBothAreKnownElseThreeQuarters)
{
    EXPECT_DOUBLE_EQ(photoAspectOf(4000, 3000), 4000.0 / 3000.0);
    EXPECT_DOUBLE_EQ(photoAspectOf(1, 1), 1.0);
    // A side of zero or below counts as unknown, so neither a division by zero nor a negative
    // aspect can come out.
    EXPECT_DOUBLE_EQ(photoAspectOf(0, 3000), 0.75);
    EXPECT_DOUBLE_EQ(photoAspectOf(4000, 0), 0.75);
    EXPECT_DOUBLE_EQ(photoAspectOf(-5, 10), 0.75);
}

// Holds one pager of 400 by 600 and records what it emits: requests go to moves, the signals of a
// move to log. Nothing connects swiped to goTo, so a request never changes the page here. The
// window is not shown yet; each test shows it once its pages exist.
class RoutePagerTest : public ::testing::Test {
protected:
    RoutePagerTest()
    {
        pager = new RoutePager(
            [this](int index) -> QWidget* {
                // Counts the calls to the factory, which is how the tests tell a kept page from
                // one made again.
                ++made;
                auto* page = new QLabel(QString::number(index));
                page->setObjectName(QStringLiteral("page%1").arg(index));
                return page;
            },
            window.root.get());
        pager->setGeometry(0, 0, 400, 600);
        // Reads the member at each call, so a test can set zoomed halfway and the next gesture
        // sees it.
        pager->setZoomedQuery([this] { return zoomed; });
        QObject::connect(pager, &RoutePager::swiped, [this](SwipeMove move) { moves.push_back(move); });
        // The counter changes before the entry is logged, and pageChanged reads it: a page
        // reported between start and finish is logged as "in a move", one outside them as "alone".
        QObject::connect(pager, &RoutePager::moveStarted, [this] { ++inFlight, log.push_back("start"); });
        QObject::connect(pager, &RoutePager::moveFinished, [this] { --inFlight, log.push_back("finish"); });
        QObject::connect(pager, &RoutePager::pageChanged, [this](int page) {
            log.push_back("page " + std::to_string(page) + (inFlight > 0 ? " in a move" : " alone"));
        });
    }

    QPointF middle() const { return QPointF(200, 300); }

    // Swipes from the middle of the pager in two steps. The clock advances between them, so held
    // is the whole time from press to release. For example {-120, 10} goes from (200, 300) over
    // (140, 305) to (80, 310).
    void drag(QPointF by, std::chrono::milliseconds held, QWidget* on = nullptr)
    {
        QWidget* target = on ? on : pager->page(pager->currentPage());
        // The events go straight to the page, so the start is converted into its coordinates; the
        // same spot of the pager is pressed whichever page is current.
        const QPointF start = target->mapFrom(pager, middle());
        sendMouse(target, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // No button causes a move event, so the button is NoButton and the held one appears only
        // in the set of buttons.
        sendMouse(target, QEvent::MouseMove, start + by / 2, Qt::NoButton, Qt::LeftButton);
        window.clock.advance(held);
        sendMouse(target, QEvent::MouseMove, start + by, Qt::NoButton, Qt::LeftButton);
        sendMouse(target, QEvent::MouseButtonRelease, start + by, Qt::LeftButton, Qt::NoButton);
    }

    BrowserWindow window;
    // Keeps animations at their full length during the test; the clock steps below are chosen for
    // a move of 190 ms.
    motion::ScopedDurationScale realTime{1};
    RoutePager* pager = nullptr;
    int made = 0;
    int inFlight = 0;
    bool zoomed = false;
    std::vector<SwipeMove> moves;
    std::vector<std::string> log;
};

TEST_F(RoutePagerTest, makesPagesAsTheCountGrowsAndDropsThemAsItShrinks)
{
    EXPECT_FALSE(pager->attached());
    pager->goTo(2);
    EXPECT_TRUE(log.empty()) << "a list without pages has nowhere to go";
    pager->setPageCount(3);
    EXPECT_EQ(made, 3);
    pager->setPageCount(5);
    EXPECT_EQ(made, 5) << "kept pages are not made again";
    EXPECT_EQ(pager->page(4)->objectName(), "page4");
    window.root->show();
    drainEvents();
    // Pages lie side by side, one pager width apart, and the layout is read only after the window
    // is shown and its events have run.
    EXPECT_EQ(pager->page(0)->geometry(), QRect(0, 0, 400, 600));
    EXPECT_EQ(pager->page(1)->geometry(), QRect(400, 0, 400, 600));
    // Standing on page 4 when only pages 0 and 1 remain, the position has to be pulled back to 1,
    // and page(2) must answer null instead of a removed widget.
    pager->jump(4);
    pager->setPageCount(2);
    EXPECT_EQ(pager->pageCount(), 2);
    EXPECT_EQ(pager->page(2), nullptr);
    EXPECT_EQ(pager->currentPage(), 1) << "the position stays within the pages";
    pager->remakePage(0);
    // Five pages made so far plus the one made again; the other kept page costs no call.
    EXPECT_EQ(made, 6);
}

TEST_F(RoutePagerTest, aMoveEasesOutOver190MsWithItsSignalsInPairs)
{
    pager->setPageCount(4);
    window.root->show();
    drainEvents();
    pager->goTo(1);
    EXPECT_TRUE(pager->moving());
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    // 48 of 190 ms is about a quarter of the time, and 1 - 0.75^3 is about 0.58. A linear move
    // would stand at 0.25 and fail the lower bound.
    window.clock.advance(48ms);
    // Ease-out cubic: well past a quarter of the way after a quarter of the time.
    EXPECT_GT(pager->position(), 0.4);
    EXPECT_LT(pager->position(), 0.8);
    // Page 1 rests one width to the right and slides in as the position grows: at about 0.58 its
    // left edge is near 167. The rounding must match the pager's own.
    EXPECT_EQ(pager->page(1)->x(), static_cast<int>(std::lround(400 * (1 - pager->position()))));
    // 198 ms in all, just past the end of the move.
    window.clock.advance(150ms);
    EXPECT_FALSE(pager->moving());
    EXPECT_DOUBLE_EQ(pager->position(), 1);
    // The page is reported before the finish, so a listener that waits for the finish already sees
    // the new page.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "page 1 in a move", "finish"}));
    EXPECT_EQ(pager->page(1)->geometry(), QRect(0, 0, 400, 600));
    EXPECT_FALSE(pager->page(0)->isVisible()) << "only the pages in sight are shown";
    EXPECT_FALSE(pager->page(3)->isVisible());

    log.clear();
    // A jump sends the same three signals at once, without any step of the clock, so listeners
    // need no separate case for it.
    pager->jump(3);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "page 3 in a move", "finish"}));
    EXPECT_FALSE(pager->moving());

    // A move cut short by the next still ends first.
    log.clear();
    pager->goTo(2);
    window.clock.advance(16ms);
    // Lands 16 ms into the move from page 3 to page 2. That move has to finish before the jump
    // starts, or a listener counting moves would never get back to zero.
    pager->jump(0);
    EXPECT_EQ(log.front(), "start");
    // Only starts and finishes are counted; whether the cut move reports a page on its way is left
    // open.
    EXPECT_EQ(std::count(log.begin(), log.end(), "start"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "finish"), 2);
    EXPECT_EQ(inFlight, 0);
    EXPECT_EQ(pager->currentPage(), 0);
    // Longer than the cut move had left, so any tick still pending would have pulled the list
    // towards page 2 by now.
    window.clock.advance(400ms);
    EXPECT_EQ(pager->currentPage(), 0) << "the cut move's ticks do nothing";
    pager->goTo(9);
    window.clock.advance(400ms);
    EXPECT_EQ(pager->currentPage(), 3) << "kept within the pages";

    log.clear();
    // Neither a move nor a jump to the page already shown may emit a pair of signals.
    pager->goTo(3);
    pager->jump(3);
    EXPECT_TRUE(log.empty()) << "already there";
    pager->goTo(2);
    // Asking again for the target of the running move must not restart it, which would log a
    // second start.
    pager->goTo(2);
    window.clock.advance(200ms);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "page 2 in a move", "finish"})) << "already on its way";
}

TEST_F(RoutePagerTest, aQuickMouseSwipeOverAPageIsReportedAndNeverMovesTheListItself)
{
    pager->setPageCount(3);
    window.root->show();
    drainEvents();
    drag({-120, 10}, 100ms);
    EXPECT_EQ(moves, (std::vector<SwipeMove>{SwipeMove::next}));
    // The swipe is only a request: with nobody answering it the list stays where it was.
    EXPECT_DOUBLE_EQ(pager->position(), 0) << "no drag scrolling";
    // Still on page 0, so previous is reported although no page lies before it; the list's ends
    // are not checked here. The three drags after it each break one limit: 47 px is too short, 700
    // ms too slow, and 30 px across with 200 px up too steep.
    drag({120, 0}, 100ms);
    drag({-47, 0}, 100ms);
    drag({-200, 0}, 700ms);
    drag({-30, -200}, 100ms);
    EXPECT_EQ(moves, (std::vector<SwipeMove>{SwipeMove::next, SwipeMove::previous}));

    // A release away from the last move counts where it came up.
    QWidget* page = pager->page(0);
    const QPointF start = page->mapFrom(pager, middle());
    sendMouse(page, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    sendMouse(page, QEvent::MouseMove, start + QPointF(-10, 0), Qt::NoButton, Qt::LeftButton);
    // Judged by the last move this would be 10 px and no swipe; the release lies 90 px away and
    // passes the 48 px limit.
    sendMouse(page, QEvent::MouseButtonRelease, start + QPointF(-90, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(moves.size(), 3u);
    // Other buttons never swipe.
    sendMouse(page, QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
    sendMouse(page, QEvent::MouseMove, start + QPointF(-100, 0), Qt::NoButton, Qt::RightButton);
    sendMouse(page, QEvent::MouseButtonRelease, start + QPointF(-100, 0), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(moves.size(), 3u);

    zoomed = true;
    drag({-200, 0}, 100ms);
    EXPECT_EQ(moves.size(), 3u) << "a drag on a zoomed page pans it";
}

// A page that takes touches itself (its points then reach the list as touches, not as the mouse).
class TouchTakingPage final : public QWidget {
public:
    // Without this attribute Qt does not deliver touches to the page as touch events.
    TouchTakingPage() { setAttribute(Qt::WA_AcceptTouchEvents); }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchUpdate ||
            event->type() == QEvent::TouchEnd) {
            // Accepting the TouchBegin makes this page the receiver of the updates and the end
            // that follow, and keeps Qt from turning the touch into mouse events.
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }
};

TEST_F(RoutePagerTest, aFingerNoPageTakesSwipesAsTheMouseDoes)
{
    pager->setPageCount(3);
    window.root->show();
    // Touches are sent to the native window, so it must be on screen before its handle is used.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.root.get()));
    QPointingDevice* finger = QTest::createTouchDevice();
    QWindow* w = window.root->windowHandle();
    // Each statement sends one touch event, when its temporary sequence is destroyed. Over the
    // whole gesture the finger travels from 300 to 200, which is 100 px to the left in 80 ms.
    QTest::touchEvent(w, finger).press(1, {300, 300});
    QTest::touchEvent(w, finger).move(1, {240, 300});
    window.clock.advance(80ms);
    QTest::touchEvent(w, finger).move(1, {200, 300});
    QTest::touchEvent(w, finger).release(1, {200, 300});
    EXPECT_EQ(moves, (std::vector<SwipeMove>{SwipeMove::next}));
    // A pointer left in the set would make the next press look like a second finger and spoil it.
    EXPECT_TRUE(pager->input().gesture().pointers().empty()) << "no touch left behind";

    // The same id comes back after its lift and must count as a new gesture, this time 100 px to
    // the right.
    QTest::touchEvent(w, finger).press(1, {100, 300});
    QTest::touchEvent(w, finger).move(1, {200, 300});
    QTest::touchEvent(w, finger).release(1, {200, 300});
    EXPECT_EQ(moves, (std::vector<SwipeMove>{SwipeMove::next, SwipeMove::previous}));
}

TEST_F(RoutePagerTest, onAPageThatTakesTouchesASecondFingerSpoilsTheSwipeUntilANewSingleTouch)
{
    // A second pager in the same place, with the fixture's own hidden so that touches land on this
    // one. Being local, it is destroyed before the window that is its parent and so is not deleted
    // twice.
    RoutePager touchPager([](int) -> QWidget* { return new TouchTakingPage; }, window.root.get());
    touchPager.setGeometry(0, 0, 400, 600);
    touchPager.setPageCount(2);
    QObject::connect(&touchPager, &RoutePager::swiped, [this](SwipeMove move) { moves.push_back(move); });
    pager->hide();
    window.root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.root.get()));
    QPointingDevice* finger = QTest::createTouchDevice();
    QWindow* w = window.root->windowHandle();
    QTest::touchEvent(w, finger).press(1, {300, 300});
    QTest::touchEvent(w, finger).move(1, {250, 300});
    // The first finger has already gone 50 px, enough for a swipe by itself, so only the second
    // finger can be what prevents it.
    QTest::touchEvent(w, finger).stationary(1).press(2, {350, 300});
    QTest::touchEvent(w, finger).move(1, {150, 300}).move(2, {250, 300});
    QTest::touchEvent(w, finger).stationary(1).release(2, {250, 300});
    // The remaining finger ends 200 px from where it was pressed, yet lifting one of two does not
    // make the gesture single again.
    QTest::touchEvent(w, finger).move(1, {100, 300});
    QTest::touchEvent(w, finger).release(1, {100, 300});
    EXPECT_TRUE(moves.empty()) << "two fingers never turn the page";
    // The mark outlives the last lift; it is the next press with no other finger down that clears
    // it.
    EXPECT_TRUE(touchPager.input().gesture().spoilt());

    QTest::touchEvent(w, finger).press(3, {300, 300});
    QTest::touchEvent(w, finger).move(3, {200, 300});
    QTest::touchEvent(w, finger).release(3, {200, 300});
    EXPECT_EQ(moves, (std::vector<SwipeMove>{SwipeMove::next}));
}

TEST_F(RoutePagerTest, aSidewaysTouchpadScrollTurnsOnePageAGestureAndItsGlideNone)
{
    pager->setPageCount(3);
    window.root->show();
    drainEvents();
    // Sent where a scroll no page took ends up (events a test sends are not handed on to parents).
    QWidget* page = pager;
    sendWheel(page, {100, 100}, {0, 0}, {0, 0}, Qt::ScrollBegin);
    // Ten steps of 30 px pass the needed distance early on and keep going, so a pager that started
    // counting anew after each turn would send several requests.
    for (int i = 0; i < 10; ++i) {
        sendWheel(page, {100, 100}, {-30, 2}, {-30, 2}, Qt::ScrollUpdate);
        window.clock.advance(16ms);
    }
    sendWheel(page, {100, 100}, {0, 0}, {0, 0}, Qt::ScrollEnd);
    // The glide adds 200 px after the fingers have left, which would turn another page if it were
    // counted.
    for (int i = 0; i < 5; ++i) sendWheel(page, {100, 100}, {-40, 0}, {-40, 0}, Qt::ScrollMomentum);
    EXPECT_EQ(moves, (std::vector<SwipeMove>{SwipeMove::next})) << "300 px, one page";

    sendWheel(page, {100, 100}, {0, 0}, {0, 0}, Qt::ScrollBegin);
    sendWheel(page, {100, 100}, {20, 0}, {20, 0}, Qt::ScrollUpdate);
    sendWheel(page, {100, 100}, {20, 0}, {20, 0}, Qt::ScrollUpdate);
    sendWheel(page, {100, 100}, {0, 0}, {0, 0}, Qt::ScrollEnd);
    EXPECT_EQ(moves.size(), 1u) << "40 px is not enough";
    sendWheel(page, {100, 100}, {0, 0}, {0, 0}, Qt::ScrollBegin);
    sendWheel(page, {100, 100}, {30, 0}, {30, 0}, Qt::ScrollUpdate);
    // 60 px sideways would be long enough, as the 50 px below show, but 40 px downwards make the
    // scroll too slanted.
    sendWheel(page, {100, 100}, {30, 40}, {30, 40}, Qt::ScrollUpdate);
    sendWheel(page, {100, 100}, {0, 0}, {0, 0}, Qt::ScrollEnd);
    EXPECT_EQ(moves.size(), 1u) << "mostly vertical";
    sendWheel(page, {100, 100}, {0, 0}, {0, 0}, Qt::ScrollBegin);
    sendWheel(page, {100, 100}, {50, 0}, {50, 0}, Qt::ScrollUpdate);
    sendWheel(page, {100, 100}, {0, 0}, {0, 0}, Qt::ScrollEnd);
    EXPECT_EQ(moves.back(), SwipeMove::previous);
    EXPECT_EQ(moves.size(), 2u);

    // Scroll steps without phases (and tilt-wheel notches) form one gesture until a pause of 200 ms.
    sendWheel(page, {100, 100}, {}, {-120, 0}, Qt::NoScrollPhase);
    window.clock.advance(100ms);
    sendWheel(page, {100, 100}, {}, {-120, 0}, Qt::NoScrollPhase);
    EXPECT_EQ(moves.size(), 3u);
    // The pause is measured from the last notch, and exactly 200 ms already begins a new gesture.
    window.clock.advance(200ms);
    sendWheel(page, {100, 100}, {}, {-120, 0}, Qt::NoScrollPhase);
    EXPECT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves.back(), SwipeMove::next);

    // Up and down are not the pager's; Ctrl+wheel is the zoom's.
    QWheelEvent vertical({100, 100}, page->mapToGlobal(QPointF(100, 100)), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
    window.clock.advance(300ms);
    QApplication::sendEvent(page, &vertical);
    EXPECT_FALSE(vertical.isAccepted());
    // Longer than the pause that ends a gesture. Without it the next notch could be ignored just
    // for belonging to an old gesture, and the check would prove nothing about Ctrl.
    window.clock.advance(300ms);
    sendWheel(page, {100, 100}, {}, {-120, 0}, Qt::NoScrollPhase, Qt::ControlModifier);
    EXPECT_EQ(moves.size(), 4u);

    zoomed = true;
    window.clock.advance(300ms);
    sendWheel(page, {100, 100}, {}, {-120, 0}, Qt::NoScrollPhase);
    EXPECT_EQ(moves.size(), 4u) << "a zoomed page never turns";
}

TEST_F(RoutePagerTest, leftAndRightFromInsideTheListAskOnePageAPress)
{
    pager->setPageCount(3);
    // The focus sits on a child inside a page, so a key has to travel up from widget to widget
    // until the pager takes it.
    auto* focusable = new QWidget(pager->page(0));
    focusable->setFocusPolicy(Qt::StrongFocus);
    window.root->show();
    // Keyboard focus is only given in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.root.get()));
    focusable->setFocus();
    QTest::keyClick(focusable, Qt::Key_Right);
    QTest::keyClick(focusable, Qt::Key_Left);
    // With Alt held, or upwards, the arrow is not a page request.
    QTest::keyClick(focusable, Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(focusable, Qt::Key_Up);
    QTest::keyPress(focusable, Qt::Key_Right, Qt::NoModifier);
    // The last argument marks the event as an auto-repeat: holding the key down must not run
    // through the pages.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(focusable, &repeat);
    EXPECT_EQ(moves, (std::vector<SwipeMove>{SwipeMove::next, SwipeMove::previous, SwipeMove::next}));
}

}  // namespace
}  // namespace vrex::testing
