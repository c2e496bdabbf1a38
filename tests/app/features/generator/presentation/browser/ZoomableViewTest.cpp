// The zoom view of the route pages: Ctrl+wheel and pinches about the pointer within 0.8..6, pans
// of a zoomed photo, the wheel left to the page at rest, and the zoomed report: only at the end of
// an interaction, false at exactly 1.01 and for a pan without zoom.
#include "features/generator/presentation/widgets/ZoomableView.h"
#include "tests/app/features/generator/presentation/browser/BrowserFixture.h"

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>

namespace vrex::testing {
namespace {

// A photo that takes touches itself, as a view with its own touch handling would.
class TouchTakingPhoto final : public QWidget {
public:
    // Qt delivers touches as touch events only to widgets with this attribute.
    TouchTakingPhoto() { setAttribute(Qt::WA_AcceptTouchEvents); }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchUpdate ||
            event->type() == QEvent::TouchEnd) {
            // Once the begin is accepted the rest of the touch comes to the photo too, so the view
            // has to learn of the fingers although its child takes them.
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }
};

// Shows a view of 400 by 300 around one photo and collects each zoomed report in order. The photo
// is a constructor argument so that a derived fixture can bring one that takes touches.
class ZoomableViewTest : public ::testing::Test {
protected:
    explicit ZoomableViewTest(QWidget* child = new QWidget)
    {
        photo = child;
        view = new ZoomableView(photo, [this](bool zoomed) { reports.push_back(zoomed); }, window.root.get());
        view->setGeometry(0, 0, 400, 300);
        window.root->show();
        drainEvents();
    }

    // Positions are given in the view and converted at the moment of sending: the photo itself
    // moves and grows under the pointer, so a position fixed in the photo would drift during a
    // pan.
    void press(QPointF at) { sendMouse(photo, QEvent::MouseButtonPress, photo->mapFrom(view, at), Qt::LeftButton, Qt::LeftButton); }
    void moveTo(QPointF at) { sendMouse(photo, QEvent::MouseMove, photo->mapFrom(view, at), Qt::NoButton, Qt::LeftButton); }
    void release(QPointF at) { sendMouse(photo, QEvent::MouseButtonRelease, photo->mapFrom(view, at), Qt::LeftButton, Qt::NoButton); }
    // Sends one native gesture event to the photo. For a zoom the value is the relative change of
    // scale, so 0.5 takes a scale of 1 to 1.5.
    void pinch(Qt::NativeGestureType type, double value, QPointF at)
    {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, view->mapToGlobal(at),
                                  value, QPointF());
        QApplication::sendEvent(photo, &event);
    }

    BrowserWindow window;
    QWidget* photo = nullptr;
    ZoomableView* view = nullptr;
    std::vector<bool> reports;
};

TEST_F(ZoomableViewTest, ctrlWheelZoomsAboutThePointerWithinItsLimitsAndReportsEachStep)
{
    const QPointF pointer(100, 75);
    // The spot of the photo under the pointer before zooming; the new transform must map it back
    // to the same place.
    const QPointF under = view->transform().inverted().map(pointer);
    sendWheel(view, pointer, {}, {0, 120}, Qt::NoScrollPhase, Qt::ControlModifier);
    EXPECT_NEAR(view->scale(), 1.25, 1e-9);
    EXPECT_LT(QLineF(view->transform().map(under), pointer).length(), 1e-6) << "about the pointer";
    EXPECT_EQ(photo->geometry(), view->transform().mapRect(QRectF(0, 0, 400, 300)).toAlignedRect())
        << "laid out at its zoomed size";
    EXPECT_EQ(reports, (std::vector<bool>{true}));
    // Twenty more steps of 1.25 would reach a scale of about 108, so the upper limit must stop
    // them at 6.
    for (int i = 0; i < 20; ++i) sendWheel(view, pointer, {}, {0, 120}, Qt::NoScrollPhase, Qt::ControlModifier);
    EXPECT_NEAR(view->scale(), 6, 1e-9);
    for (int i = 0; i < 30; ++i) sendWheel(view, pointer, {}, {0, -120}, Qt::NoScrollPhase, Qt::ControlModifier);
    EXPECT_NEAR(view->scale(), 0.8, 1e-9);
    // 400 by 300 at 0.8 is 320 by 240, and the 80 and 60 px left over are split evenly into 40 and
    // 30.
    EXPECT_EQ(photo->geometry(), QRect(40, 30, 320, 240)) << "shrunk, it stays centred";
    EXPECT_FALSE(reports.back());
}

TEST_F(ZoomableViewTest, atRestThePlainWheelGoesOnAndZoomedItPans)
{
    QWheelEvent atRest({100, 100}, view->mapToGlobal(QPointF(100, 100)), {}, {-120, 0}, Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    // Left unaccepted, the event can go on to the list of pages around the view.
    QApplication::sendEvent(view, &atRest);
    EXPECT_FALSE(atRest.isAccepted()) << "a sideways wheel at rest turns the page";
    EXPECT_TRUE(reports.empty());

    // Setting the transform from code sends no report, so the single report expected at the end
    // comes from the wheel.
    view->setTransform(QTransform::fromScale(2, 2));
    const QPointF before(view->transform().dx(), view->transform().dy());
    QWheelEvent zoomed({100, 100}, view->mapToGlobal(QPointF(100, 100)), {-30, 0}, {-30, 0}, Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &zoomed);
    EXPECT_TRUE(zoomed.isAccepted());
    // The photo follows the pixel distance of the scroll one to one.
    EXPECT_EQ(view->transform().dx(), before.x() - 30);
    EXPECT_EQ(reports, (std::vector<bool>{true}));
}

TEST_F(ZoomableViewTest, aPinchReportsOnlyWhenItEnds)
{
    pinch(Qt::BeginNativeGesture, 0, {200, 150});
    pinch(Qt::ZoomNativeGesture, 0.5, {200, 150});
    EXPECT_NEAR(view->scale(), 1.5, 1e-9);
    EXPECT_TRUE(view->interacting());
    // A second step, still between begin and end, must not report either; one pinch gives one
    // report however many steps it has.
    pinch(Qt::ZoomNativeGesture, 0.2, {200, 150});
    EXPECT_TRUE(reports.empty()) << "never while it runs";
    pinch(Qt::EndNativeGesture, 0, {200, 150});
    EXPECT_EQ(reports, (std::vector<bool>{true}));
    EXPECT_FALSE(view->interacting());
}

TEST_F(ZoomableViewTest, aDragPansAZoomedPhotoWithinItsEdgesAndReportsAtTheRelease)
{
    view->setTransform(QTransform::fromScale(2, 2));
    const QTransform start = view->transform();
    press({200, 150});
    moveTo({180, 140});
    EXPECT_EQ(view->transform().dx(), start.dx() - 20);
    EXPECT_EQ(view->transform().dy(), start.dy() - 10);
    moveTo({-2000, -2000});
    // At scale 2 the photo is 800 by 600, so its offset can go down to 400 - 800 = -400 across and
    // 300 - 600 = -300 down before a gap would open.
    EXPECT_EQ(view->transform().dx(), -400) << "the right edge stays at the view's";
    EXPECT_EQ(view->transform().dy(), -300);
    EXPECT_TRUE(reports.empty());
    release({-2000, -2000});
    EXPECT_EQ(reports, (std::vector<bool>{true}));
}

TEST_F(ZoomableViewTest, exactlyOnePointZeroOneAndAPanWithoutZoomReportFalse)
{
    press({200, 150});
    moveTo({100, 100});
    // The drag moved nothing, but it still was an interaction, and its release gives the first
    // false in the list below.
    release({100, 100});
    EXPECT_EQ(view->transform(), QTransform()) << "nothing to pan at rest";
    EXPECT_EQ(photo->geometry(), QRect(0, 0, 400, 300));

    // The photo counts as zoomed only above 1.01, so this scale reports false and 1.0101 reports
    // true. A press and release without a move is enough to end an interaction and get the report.
    view->setTransform(QTransform::fromScale(1.01, 1.01));
    press({200, 150});
    release({200, 150});
    view->setTransform(QTransform::fromScale(1.0101, 1.0101));
    press({200, 150});
    release({200, 150});
    EXPECT_EQ(reports, (std::vector<bool>{false, false, true}));
    view->resetTransform();
    EXPECT_EQ(view->scale(), 1);
    EXPECT_EQ(reports.size(), 3u) << "only interactions report";
}

class ZoomableTouchTest : public ZoomableViewTest {
protected:
    ZoomableTouchTest() : ZoomableViewTest(new TouchTakingPhoto) {}
};

TEST_F(ZoomableTouchTest, twoFingersOnAPhotoThatTakesTouchesZoomAboutTheirMiddle)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.root.get()));
    QPointingDevice* fingers = QTest::createTouchDevice();
    QWindow* w = window.root->windowHandle();
    // The fingers go from 100 to 200 px apart, which doubles the scale, while their middle stays
    // at (200, 150).
    QTest::touchEvent(w, fingers).press(1, {150, 150}).press(2, {250, 150});
    QTest::touchEvent(w, fingers).move(1, {100, 150}).move(2, {300, 150});
    EXPECT_NEAR(view->scale(), 2, 1e-9);
    EXPECT_TRUE(reports.empty());
    // Both fingers lift in one event, and the whole pinch still gives a single report.
    QTest::touchEvent(w, fingers).release(1, {100, 150}).release(2, {300, 150});
    EXPECT_EQ(reports, (std::vector<bool>{true}));
    EXPECT_FALSE(view->interacting());
}

}  // namespace
}  // namespace vrex::testing
