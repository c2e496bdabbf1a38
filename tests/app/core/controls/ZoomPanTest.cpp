// The zoom-and-pan view: its limits and margin as pure rules, and on screen with synthetic mouse,
// wheel, pinch and keys: what it leaves to the child at rest and what it does once zoomed.
#include "core/widgets/controls/ZoomPanGeometry.h"
#include "core/widgets/controls/ZoomPanView.h"
#include "tests/app/core/controls/ControlsFixture.h"
#include "tests/support/EventLoop.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

using namespace vrex;
using vrex::controls_testing::ControlsScreen;
using vrex::testing::drainEvents;

namespace {

constexpr QSizeF zoomTestView(400, 300);
constexpr ZoomPanLimits zoomTestLimits{.minScale = 1, .maxScale = 8, .boundaryMargin = 260};

// A child that takes its presses (a tap target), counting what reaches it.
class ZoomTestChild : public QWidget {
public:
    int presses = 0;
    int releases = 0;
    int moves = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        ++moves;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        ++releases;
        event->accept();
    }
};

// The page around the view: the keys the view lets go on reach it.
class ZoomTestParent : public QWidget {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        keys.push_back(event->key());
        event->accept();
    }
};


// Presses at a point of the target, moves by `by` in steps (each at the same point of the target
// as it was when pressed, shifted on the screen) and lets go.
void zoomTestDrag(QWidget* target, QPointF from, QPointF by)
{
    const QPointF startGlobal = target->mapToGlobal(from);
    auto send = [target](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, target->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, startGlobal, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step) send(QEvent::MouseMove, startGlobal + by * step / 4.0, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, startGlobal + by, Qt::NoButton);
}

// Answers whether the event was taken.
bool zoomTestWheel(QWidget* target, QPointF at, QPoint angle, Qt::KeyboardModifiers modifiers, QPoint pixels = {})
{
    QWheelEvent event(at, target->mapToGlobal(at), pixels, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
    return event.isAccepted();
}

struct ZoomTestScreen {
    ControlsScreen screen;
    ZoomTestParent* parent = new ZoomTestParent;
    ZoomTestChild* child = new ZoomTestChild;
    ZoomPanView* view = new ZoomPanView(child, zoomTestLimits, parent);
    ZoomTestScreen()
    {
        parent->setFixedSize(zoomTestView.toSize());
        view->setGeometry(QRect(QPoint(0, 0), zoomTestView.toSize()));
        screen.layout().addWidget(parent);
        drainEvents();
    }
};

class ZoomPanTest : public controls_testing::WithEnglish {};

}  // namespace

TEST_F(ZoomPanTest, theScaleStaysWithinItsLimitsAndTheChildWithinTheMargin)
{
    struct Case {
        const char* name;
        QTransform from;
        double factor;  // zoom about the view's centre (1: only the move)
        QPointF moveBy;
        double scale;
        QPointF translation;
    };
    const QTransform twice(2, 0, 0, 2, -200, -150);  // twice as large, centred
    const Case cases[] = {
        {"at rest, a move does nothing", QTransform(), 1, QPointF(120, -80), 1, QPointF(0, 0)},
        {"zoomed about the centre", QTransform(), 2, QPointF(), 2, QPointF(-200, -150)},
        {"not beyond eight times", QTransform(), 100, QPointF(), 8, QPointF(-1400, -1050)},
        {"not below one, and back at rest", twice, 0.1, QPointF(), 1, QPointF(0, 0)},
        {"pushed right up to the margin", twice, 1, QPointF(1000, 0), 2, QPointF(260, -150)},
        {"pushed left up to the margin", twice, 1, QPointF(-1000, 0), 2, QPointF(400 - 800 - 260, -150)},
        {"pushed down within the margin", twice, 1, QPointF(0, 300), 2, QPointF(-200, 150)},
        {"pushed up beyond it", twice, 1, QPointF(0, -900), 2, QPointF(-200, 300 - 600 - 260)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTransform t = zoomPanAbout(c.from, c.factor, QPointF(200, 150), zoomTestView, zoomTestLimits);
        t = zoomPanMovedBy(t, c.moveBy, zoomTestView, zoomTestLimits);
        EXPECT_DOUBLE_EQ(zoomPanScaleOf(t), c.scale);
        EXPECT_NEAR(t.dx(), c.translation.x(), 1e-9);
        EXPECT_NEAR(t.dy(), c.translation.y(), 1e-9);
    }
    // Zooming keeps the child's point under the focus where it was.
    const QPointF focus(100, 60);
    const QTransform zoomed = zoomPanAbout(QTransform(), 3, focus, zoomTestView, zoomTestLimits);
    EXPECT_NEAR(((focus - QPointF(zoomed.dx(), zoomed.dy())) / 3).x(), focus.x(), 1e-9);
    EXPECT_NEAR(((focus - QPointF(zoomed.dx(), zoomed.dy())) / 3).y(), focus.y(), 1e-9);
}

TEST_F(ZoomPanTest, atRestClicksAndDragsAreTheChildsAndZoomedADragMovesIt)
{
    ZoomTestScreen s;
    const QRect rest = s.child->geometry();
    EXPECT_EQ(rest, QRect(0, 0, 400, 300));

    // At rest: the click and the drag reach the child, which stays where it is.
    QTest::mouseClick(s.child, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(s.child->presses, 1);
    EXPECT_EQ(s.child->releases, 1);
    zoomTestDrag(s.child, QPointF(200, 150), QPointF(80, 40));
    EXPECT_EQ(s.child->presses, 2);
    EXPECT_GE(s.child->moves, 4);
    EXPECT_EQ(s.child->geometry(), rest);
    EXPECT_FALSE(s.view->isZoomed());

    // Zoomed: the same drag moves the child by as much, and the child still sees the press.
    int changes = 0;
    QObject::connect(s.view, &ZoomPanView::transformChanged, s.view, [&changes] { ++changes; });
    s.view->zoomBy(2, QPointF(200, 150));
    ASSERT_TRUE(s.view->isZoomed());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(s.child->geometry(), QRect(-200, -150, 800, 600));
    zoomTestDrag(s.child, QPointF(400, 300), QPointF(80, 40));
    EXPECT_EQ(s.child->presses, 3);
    EXPECT_EQ(s.child->geometry(), QRect(-120, -110, 800, 600));
    EXPECT_FALSE(s.view->isPanning());

    s.view->resetTransform();
    EXPECT_EQ(s.child->geometry(), rest);
    EXPECT_DOUBLE_EQ(s.view->scale(), 1);
}

TEST_F(ZoomPanTest, theWheelZoomsAboutThePointerWithCtrlAndPansOnlyWhenZoomed)
{
    ZoomTestScreen s;
    // Plain at rest: neither over the child nor over the view is it taken, so it goes on to the page.
    EXPECT_FALSE(zoomTestWheel(s.child, QPointF(100, 100), QPoint(0, -120), Qt::NoModifier));
    EXPECT_FALSE(zoomTestWheel(s.view, QPointF(100, 100), QPoint(0, -120), Qt::NoModifier));
    EXPECT_DOUBLE_EQ(s.view->scale(), 1);

    // Ctrl + two notches about (100, 60): 1.25², the child's point there stays there.
    EXPECT_TRUE(zoomTestWheel(s.child, QPointF(100, 60), QPoint(0, 240), Qt::ControlModifier));
    EXPECT_NEAR(s.view->scale(), 1.5625, 1e-9);
    const QTransform t = s.view->transform();
    EXPECT_NEAR(100 * 1.5625 + t.dx(), 100, 1e-9);
    EXPECT_NEAR(60 * 1.5625 + t.dy(), 60, 1e-9);

    // Plain while zoomed: a touchpad's two-finger scroll moves the child by its pixels.
    EXPECT_TRUE(zoomTestWheel(s.child, QPointF(100, 60), QPoint(0, -30), Qt::NoModifier, QPoint(-12, -30)));
    EXPECT_NEAR(s.view->transform().dx(), t.dx() - 12, 1e-9);
    EXPECT_NEAR(s.view->transform().dy(), t.dy() - 30, 1e-9);

    // A pinch over the child zooms about the fingers.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(200, 150),
                              QPointF(200, 150), s.child->mapToGlobal(QPointF(200, 150)), 1.0, QPointF());
    const double before = s.view->scale();
    QCoreApplication::sendEvent(s.child, &pinch);
    EXPECT_NEAR(s.view->scale(), std::min(8.0, before * 2), 1e-9);
}

TEST_F(ZoomPanTest, keysZoomInStepsResetAndMoveAZoomedChildOnly)
{
    ZoomTestScreen s;
    s.view->setFocus();
    ASSERT_TRUE(s.view->hasFocus());
    // At rest the arrows go on to the page.
    QTest::keyClick(s.view, Qt::Key_Left);
    EXPECT_EQ(s.parent->keys, std::vector<int>{Qt::Key_Left});

    QTest::keyClick(s.view, Qt::Key_Plus);
    EXPECT_NEAR(s.view->scale(), 1.5, 1e-9);
    QTest::keyClick(s.view, Qt::Key_Equal);
    EXPECT_NEAR(s.view->scale(), 2.25, 1e-9);
    QTest::keyClick(s.view, Qt::Key_Minus);
    EXPECT_NEAR(s.view->scale(), 1.5, 1e-9);

    const QTransform zoomed = s.view->transform();
    QTest::keyClick(s.view, Qt::Key_Left);
    EXPECT_NEAR(s.view->transform().dx(), zoomed.dx() + 48, 1e-9);
    QTest::keyClick(s.view, Qt::Key_Up);
    EXPECT_NEAR(s.view->transform().dy(), zoomed.dy() + 48, 1e-9);
    EXPECT_EQ(s.parent->keys.size(), 1u);

    QTest::keyClick(s.view, Qt::Key_0);
    EXPECT_FALSE(s.view->isZoomed());
    EXPECT_EQ(s.child->geometry(), QRect(0, 0, 400, 300));
}

namespace {

// A view that may shrink its child below its resting size and leaves the keys to the page, as the
// route pages of the generator have it.
constexpr ZoomPanLimits zoomTestShrinkLimits{.minScale = 0.8, .maxScale = 6, .boundaryMargin = 0};

struct ZoomOptionsScreen {
    ControlsScreen screen;
    ZoomTestParent* parent = new ZoomTestParent;
    ZoomTestChild* child = new ZoomTestChild;
    ZoomPanView* view;
    int ended = 0;
    explicit ZoomOptionsScreen(ZoomPanLimits limits, ZoomPanOptions options)
        : view(new ZoomPanView(child, limits, options, parent))
    {
        parent->setFixedSize(zoomTestView.toSize());
        view->setGeometry(QRect(QPoint(0, 0), zoomTestView.toSize()));
        screen.layout().addWidget(parent);
        QObject::connect(view, &ZoomPanView::interactionEnded, view, [this] { ++ended; });
        drainEvents();
    }
    void pinch(Qt::NativeGestureType type, double value, QPointF at)
    {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, child->mapToGlobal(at), value,
                                  QPointF());
        QCoreApplication::sendEvent(child, &event);
    }
};

}  // namespace

TEST_F(ZoomPanTest, theWheelAndPinchesFollowEachLimitAndTellWhenEachInteractionEnds)
{
    struct Case {
        const char* name;
        ZoomPanLimits limits;
        int notchesOut;      // Ctrl+wheel notches towards the smallest
        double lowest;       // the scale they end at
        QRect shrunk;        // where the child is then
        bool plainWheelTaken;  // a plain wheel at that scale
    };
    const Case cases[] = {
        {"resting at its lowest scale", zoomTestLimits, -3, 1, QRect(0, 0, 400, 300), false},
        {"shrinking below rest, centred", zoomTestShrinkLimits, -3, 0.8, QRect(40, 30, 320, 240), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomOptionsScreen s(c.limits, {});
        // A Ctrl+wheel step is one interaction each; the child laid out on every pixel it covers.
        EXPECT_TRUE(zoomTestWheel(s.child, QPointF(100, 75), QPoint(0, 120), Qt::ControlModifier));
        EXPECT_NEAR(s.view->scale(), 1.25, 1e-9);
        EXPECT_EQ(s.child->geometry(), QRect(-25, -19, 500, 376));
        EXPECT_TRUE(s.view->isZoomed());
        EXPECT_EQ(s.ended, 1);
        // A touchpad's Ctrl scroll under way ends only with its last step.
        QWheelEvent running(QPointF(100, 75), s.child->mapToGlobal(QPointF(100, 75)), QPoint(), QPoint(0, 120), Qt::NoButton,
                            Qt::ControlModifier, Qt::ScrollUpdate, false);
        QCoreApplication::sendEvent(s.child, &running);
        EXPECT_EQ(s.ended, 1);
        for (int i = 0; i < 6 - c.notchesOut; ++i) zoomTestWheel(s.child, QPointF(100, 75), QPoint(0, -120), Qt::ControlModifier);
        EXPECT_NEAR(s.view->scale(), c.lowest, 1e-9);
        EXPECT_EQ(s.child->geometry(), c.shrunk);
        EXPECT_FALSE(s.view->isZoomed()) << "at or below rest nothing is zoomed in";
        EXPECT_EQ(zoomTestWheel(s.child, QPointF(100, 75), QPoint(0, -120), Qt::NoModifier), c.plainWheelTaken)
            << "the plain wheel goes on to the page";

        // A pinch: ended once, with its end, never while it runs.
        const int before = s.ended;
        s.pinch(Qt::BeginNativeGesture, 0, QPointF(200, 150));
        s.pinch(Qt::ZoomNativeGesture, 1.0, QPointF(200, 150));
        EXPECT_NEAR(s.view->scale(), c.lowest * 2, 1e-9);
        EXPECT_TRUE(s.view->interacting());
        EXPECT_EQ(s.ended, before);
        s.pinch(Qt::EndNativeGesture, 0, QPointF(200, 150));
        EXPECT_EQ(s.ended, before + 1);
        EXPECT_FALSE(s.view->interacting());
        // A touchpad's double tap zooms a view at rest in twice, and a zoomed one back to rest.
        s.view->resetTransform();
        s.pinch(Qt::SmartZoomNativeGesture, 0, QPointF(200, 150));
        EXPECT_NEAR(s.view->scale(), 2, 1e-9);
        s.pinch(Qt::SmartZoomNativeGesture, 0, QPointF(200, 150));
        EXPECT_NEAR(s.view->scale(), 1, 1e-9);
        EXPECT_EQ(s.ended, before + 3);
        // A press let go is an interaction too, moved or not.
        QTest::mouseClick(s.child, Qt::LeftButton, {}, QPoint(200, 150));
        EXPECT_EQ(s.ended, before + 4);
    }
}

TEST_F(ZoomPanTest, withoutKeysTheViewTakesNoFocusAndTheKeysReachThePage)
{
    for (const bool keys : {true, false}) {
        SCOPED_TRACE(keys ? "with keys" : "without keys");
        ZoomOptionsScreen s(zoomTestLimits, {.keys = keys});
        EXPECT_EQ(s.view->focusPolicy(), keys ? Qt::StrongFocus : Qt::NoFocus);
        s.view->zoomBy(2, QPointF(200, 150));
        const QTransform zoomed = s.view->transform();
        // Sent to the view as they would come up from a focused child inside it.
        for (const Qt::Key key : {Qt::Key_Plus, Qt::Key_Left, Qt::Key_0}) QTest::keyClick(s.view, key);
        if (keys) {
            EXPECT_TRUE(s.parent->keys.empty());
            EXPECT_FALSE(s.view->isZoomed()) << "0 went back to rest";
        } else {
            EXPECT_EQ(s.parent->keys, (std::vector<int>{Qt::Key_Plus, Qt::Key_Left, Qt::Key_0}));
            EXPECT_EQ(s.view->transform(), zoomed);
        }
        // The pointer zooms and pans all the same.
        EXPECT_TRUE(zoomTestWheel(s.child, QPointF(200, 150), QPoint(0, 120), Qt::ControlModifier));
        EXPECT_TRUE(zoomTestWheel(s.child, QPointF(200, 150), QPoint(0, -30), Qt::NoModifier, QPoint(-12, -30)));
    }
}
