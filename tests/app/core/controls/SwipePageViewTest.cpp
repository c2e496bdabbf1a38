// The swiped page view on screen: drags that turn a page or go back, the ends that give and bounce
// back, a single page, the keys, the touchpad's sideways scroll on the app's clock, and the pages
// keeping their own presses.
#include "core/widgets/controls/SwipePageView.h"
#include "platform/clock/Clock.h"
#include "tests/app/core/controls/ControlsFixture.h"
#include "tests/support/EventLoop.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace std::chrono_literals;
using namespace vrex;
using vrex::controls_testing::ControlsScreen;
using vrex::testing::drainEvents;

namespace {

constexpr int swipeTestWidth = 300;
constexpr int swipeTestHeight = 200;

// A page that takes its presses (as a tap target does) and may take the focus.
class SwipeTestPage : public QWidget {
public:
    int presses = 0;
    int releases = 0;
    SwipeTestPage() { setFocusPolicy(Qt::StrongFocus); }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        ++releases;
        event->accept();
    }
};

// The page around the view.
class SwipeTestParent : public QWidget {};

struct SwipeTestScreen {
    ControlsScreen screen;
    SwipeTestParent* parent = new SwipeTestParent;
    SwipePageView* view = new SwipePageView(parent);
    std::vector<SwipeTestPage*> pages;
    std::vector<int> changes;

    explicit SwipeTestScreen(int count)
    {
        std::vector<QWidget*> given;
        for (int i = 0; i < count; ++i) {
            pages.push_back(new SwipeTestPage);
            given.push_back(pages.back());
        }
        view->setPages(given);
        view->setOnPageChanged([this](int page) { changes.push_back(page); });
        parent->setFixedSize(swipeTestWidth, swipeTestHeight);
        view->setGeometry(0, 0, swipeTestWidth, swipeTestHeight);
        screen.layout().addWidget(parent);
        drainEvents();
    }

    // Drags the page under the pointer by dx, in steps, holding the pointer's place on the page the
    // press began on (the page moves under it).
    void drag(QWidget* on, double dx, double dy = 0)
    {
        const QPointF start = on->mapToGlobal(QPointF(150, 100));
        auto send = [on](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, on->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(on, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (int step = 1; step <= 5; ++step) send(QEvent::MouseMove, start + QPointF(dx, dy) * step / 5.0, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start + QPointF(dx, dy), Qt::NoButton);
    }
    int pixels() const { return view->horizontalScrollBar()->value(); }
};

class SwipePageViewTest : public controls_testing::WithEnglish {
protected:
    clock::ManualClock clock;
    clock::ScopedClock installed{clock};
};

}  // namespace

TEST_F(SwipePageViewTest, aDragPastAFifthTurnsThePageAShorterOneGoesBackAndTheEndsBounceBack)
{
    struct Case {
        const char* name;
        int startPage;
        double dx;
        int page;
    };
    const Case cases[] = {
        {"a third to the left", 0, -100, 1},
        {"a tenth to the left", 0, -30, 0},
        {"a third to the right", 1, 100, 0},
        {"past the first page", 0, 120, 0},
        {"past the last page", 2, -150, 2},
        {"a whole page and more", 0, -400, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwipeTestScreen s(3);
        s.view->jumpTo(c.startPage);
        s.changes.clear();
        SwipeTestPage* under = s.pages[static_cast<std::size_t>(c.startPage)];
        s.drag(under, c.dx);
        EXPECT_EQ(s.view->currentPage(), c.page);
        EXPECT_EQ(s.pixels(), c.page * swipeTestWidth);
        EXPECT_DOUBLE_EQ(s.view->position(), c.page);
        EXPECT_FALSE(s.view->isDragging());
        EXPECT_FALSE(s.view->horizontalScrollBar()->isSliderDown());
        EXPECT_EQ(s.pages[static_cast<std::size_t>(c.page)]->geometry(), QRect(0, 0, swipeTestWidth, swipeTestHeight));
        // The page still had its press and release; a page change is told once.
        EXPECT_EQ(under->presses, 1);
        EXPECT_EQ(under->releases, 1);
        if (c.page != c.startPage) {
            EXPECT_EQ(s.changes, std::vector<int>{c.page});
        } else {
            EXPECT_TRUE(s.changes.empty());
        }
    }
}

TEST_F(SwipePageViewTest, pastAnEndThePagesGiveOnlyPartOfTheWayWhileHeld)
{
    SwipeTestScreen s(2);
    SwipeTestPage* first = s.pages[0];
    const QPointF start = first->mapToGlobal(QPointF(150, 100));
    auto send = [first](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, first->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(first, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPointF(10, 0), Qt::LeftButton);
    send(QEvent::MouseMove, start + QPointF(100, 0), Qt::LeftButton);
    // 40 % of the way, and never more than a quarter of a page.
    EXPECT_EQ(first->x(), 40);
    send(QEvent::MouseMove, start + QPointF(600, 0), Qt::LeftButton);
    EXPECT_EQ(first->x(), swipeTestWidth / 4);
    EXPECT_TRUE(s.view->isDragging());
    send(QEvent::MouseButtonRelease, start + QPointF(600, 0), Qt::NoButton);
    EXPECT_EQ(first->x(), 0);
    EXPECT_EQ(s.view->currentPage(), 0);
}

TEST_F(SwipePageViewTest, aSinglePageOrSwipingOffMovesNothing)
{
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single ? "one page" : "swiping off");
        SwipeTestScreen s(single ? 1 : 3);
        if (!single) s.view->setSwipeEnabled(false);
        s.drag(s.pages[0], -200);
        EXPECT_EQ(s.view->currentPage(), 0);
        EXPECT_EQ(s.pages[0]->geometry(), QRect(0, 0, swipeTestWidth, swipeTestHeight));
        s.pages[0]->setFocus();
        QTest::keyClick(s.pages[0], Qt::Key_Right);
        EXPECT_EQ(s.view->currentPage(), 0);
        EXPECT_TRUE(s.changes.empty());
        // The press is still the page's.
        EXPECT_EQ(s.pages[0]->presses, 1);
    }
}

TEST_F(SwipePageViewTest, arrowsAndTheTouchpadsSidewaysScrollTurnPagesAndUpAndDownAreThePagesAround)
{
    SwipeTestScreen s(3);
    // Something focusable after the view, where a hidden page's focus would go by itself.
    auto* after = new QWidget;
    after->setFocusPolicy(Qt::StrongFocus);
    s.screen.layout().addWidget(after);
    drainEvents();
    s.pages[0]->setFocus();
    QTest::keyClick(s.pages[0], Qt::Key_Right);
    EXPECT_EQ(s.view->currentPage(), 1);
    // The focus went with the page.
    EXPECT_TRUE(s.pages[1]->hasFocus());
    QTest::keyClick(s.pages[1], Qt::Key_Left);
    EXPECT_EQ(s.view->currentPage(), 0);
    EXPECT_TRUE(s.pages[0]->hasFocus());
    // Left on the first page does nothing here.
    QTest::keyClick(s.pages[0], Qt::Key_Left);
    EXPECT_EQ(s.view->currentPage(), 0);

    // A sideways scroll of 90 px follows the fingers, then settles on the next page once it stood
    // still for 120 ms.
    const QPointF at(150, 100);
    for (int i = 0; i < 3; ++i) {
        QWheelEvent event(at, s.pages[0]->mapToGlobal(at), QPoint(-30, 0), QPoint(-30, 0), Qt::NoButton, Qt::NoModifier,
                          Qt::ScrollUpdate, false);
        QCoreApplication::sendEvent(s.pages[0], &event);
    }
    EXPECT_EQ(s.pixels(), 90);
    clock.advance(119ms);
    EXPECT_EQ(s.pixels(), 90);
    clock.advance(1ms);
    EXPECT_EQ(s.view->currentPage(), 1);
    EXPECT_EQ(s.pixels(), swipeTestWidth);

    // A plain wheel turn is taken neither on a page nor by the view: it goes on to the page the view
    // sits in.
    for (QWidget* target : {static_cast<QWidget*>(s.pages[1]), s.view->viewport()}) {
        QWheelEvent down(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &down);
        EXPECT_FALSE(down.isAccepted());
    }
    EXPECT_EQ(s.view->currentPage(), 1);
    // A mouse's sideways notch turns a page at once.
    QWheelEvent notch(at, s.pages[1]->mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(s.pages[1], &notch);
    EXPECT_EQ(s.view->currentPage(), 2);
}
