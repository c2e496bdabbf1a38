// The plan picture against a loopback picture server: a press anywhere reports its point, the plan
// keeps its own proportions within the bounds, the dot moves without reloading the plan, another
// plan starts over, a failed plan still takes presses, and the keyboard reaches and moves the dot.
#include "core/routes/widgets/MapPositionSection.h"
#include "core/routes/widgets/RouteMapPositionImage.h"
#include "core/widgets/images/AdaptiveRatioImage.h"
#include "core/widgets/images/ImageStates.h"
#include "core/widgets/images/ImageView.h"
#include "tests/app/core/routes/widgets/RouteMapFixture.h"
#include "tests/support/Pictures.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <vector>

using namespace vrex;
using vrex::testing::jpegOf;
using vrex::testing::planOf;
using vrex::testing::runUntil;

namespace {

// Counts the paints a widget receives.
class RouteMapPaintCounter : public QObject {
public:
    // The count lives with the caller and is only pointed to, so it must outlive this counter. The
    // filter stays on the watched widget until the counter is destroyed, when Qt removes it.
    RouteMapPaintCounter(QObject* watched, int* count) : count_(count) { watched->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++*count_;
        // Returning false lets the event travel on to the widget, so counting a paint does not
        // suppress it.
        return false;
    }

private:
    int* count_;
};

// A reported point in fractions of the plan's width and height, not in pixels.
struct PickedPoint {
    double x;
    double y;
};

class RouteMapImageTest : public vrex::testing::RouteMapTest {
protected:
    // Presses where a user would: through the window, which finds the widget at the point and
    // hands a press it does not use on to the ones below it.
    void pressAt(RouteMapPositionImage* image, QPoint point)
    {
        // The point is given in the image's own coordinates and the window expects the page's:
        // with the image at (20, 20), a press at (400, 200) is sent to (420, 220).
        const QPoint inWindow = image->mapTo(page.get(), point);
        // The page has no window handle before its native window exists, so tests show it first. A
        // failed assertion here leaves only this helper; the test itself goes on and then finds no
        // pick recorded.
        ASSERT_TRUE(page->windowHandle());
        QTest::mousePress(page->windowHandle(), Qt::LeftButton, {}, inWindow);
        QTest::mouseRelease(page->windowHandle(), Qt::LeftButton, {}, inWindow);
    }

    static bool isLoadingBox(const RouteMapPositionImage& image)
    {
        // The plan swaps its content as its state changes, so the content's type tells the state.
        // The cast also gives null when there is no content at all.
        return qobject_cast<ImageLoadingBox*>(image.plan()->content()) != nullptr;
    }

    std::vector<PickedPoint> picks;
    // Appends to the list above without clearing it, so a test that presses more than once empties
    // the list between presses.
    std::function<void(double, double)> recordPicks = [this](double x, double y) { picks.push_back({x, y}); };
};

}  // namespace

TEST_F(RouteMapImageTest, aPressAnywhereOnThePlanReportsItsPointAndTheEdgesAreZeroAndOne)
{
    server_.script("plan.png", {{200, planOf(800, 400)}});
    auto* image = new RouteMapPositionImage(
        {.imageUrl = server_.urlOf("plan.png"), .x = 0.5, .y = 0.5, .onPick = recordPicks, .borderRadius = 16},
        page.get());
    // The height for a width follows the plan only once its ratio is known, so this wait has to
    // come before the geometry is set.
    ASSERT_TRUE(runUntil([&] { return image->aspectRatio().has_value(); }));
    // Leaves a 20 pixel margin on each side of the 401 × 201 image, so presses on its outermost
    // pixels still land well inside the window.
    page->resize(441, 241);
    image->setGeometry(20, 20, 401, image->heightForWidth(401));
    ASSERT_EQ(image->height(), 201);  // 2 : 1
    page->show();
    vrex::testing::drainEvents();

    struct Case {
        const char* name;
        QPoint press;
        double x;
        double y;
    };
    // Fractions are taken over the last pixel's index, not the pixel count: x = 400 of 401 gives
    // 400 / 400 = 1, and x = 100 gives 0.25.
    const Case cases[] = {
        {"top left corner", {0, 0}, 0, 0},
        {"top right corner", {400, 0}, 1, 0},
        {"bottom left corner", {0, 200}, 0, 1},
        {"bottom right corner", {400, 200}, 1, 1},
        {"on the dot", {200, 100}, 0.5, 0.5},
        {"right edge", {400, 50}, 1, 0.25},
        {"bottom edge", {100, 200}, 0.25, 1},
        {"left edge", {0, 150}, 0, 0.75},
        {"top edge", {300, 0}, 0.75, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        picks.clear();
        pressAt(image, c.press);
        ASSERT_EQ(picks.size(), 1u);  // the press picks; its release adds nothing
        EXPECT_DOUBLE_EQ(picks[0].x, c.x);
        EXPECT_DOUBLE_EQ(picks[0].y, c.y);
    }
    // The picture only reports: its owner moves the dot.
    EXPECT_EQ(image->position(), (RouteMapPosition{0.5, 0.5}));
    // Another button picks nothing.
    picks.clear();
    // Sent straight to the image instead of through the window, so the image itself has to ignore
    // the button.
    QTest::mousePress(image, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_TRUE(picks.empty());
}

TEST_F(RouteMapImageTest, thePlanKeepsItsOwnProportionsWithinTheBoundsAndA160PxBoxUntilTheyAreKnown)
{
    server_.script("wide.png", {{200, planOf(3000, 600)}});
    server_.script("tall.png", {{200, planOf(200, 1000)}});
    server_.script("photo.jpg", {{200, jpegOf(800, 600)}});
    struct Case {
        const char* name;
        QString url;
        double ratio;
        int heightAt300;
        bool fails;
    };
    // The reported ratio is the picture's own; only the height is held to the bounds. At width
    // 300, a ratio of 5 is treated as 3 and gives 100, and 0.2 is treated as 0.4 and gives 750. A
    // plan that cannot be loaded counts as 1 : 1.
    const Case cases[] = {
        {"wider than 3 : 1", server_.urlOf("wide.png"), 5.0, 100, false},
        {"taller than 0.4", server_.urlOf("tall.png"), 0.2, 750, false},
        {"4 : 3", server_.urlOf("photo.jpg"), 4.0 / 3, 225, false},
        {"missing", server_.urlOf("missing.png"), 1.0, 300, true},
        {"blank address", QString(), 1.0, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteMapPositionImage image({.imageUrl = c.url, .borderRadius = 16});
        // The ratio may be known as soon as the image is built, so the pending look is checked
        // only while it is not. The pending height is the same for both widths.
        if (!image.aspectRatio()) {
            EXPECT_TRUE(isLoadingBox(image));
            EXPECT_EQ(image.heightForWidth(300), routeMapImageLook::pendingHeight);
            EXPECT_EQ(image.heightForWidth(600), routeMapImageLook::pendingHeight);
        }
        ASSERT_TRUE(runUntil([&] { return image.aspectRatio().has_value(); }));
        EXPECT_NEAR(*image.aspectRatio(), c.ratio, 1e-9);
        EXPECT_EQ(image.heightForWidth(300), c.heightAt300);
        ASSERT_TRUE(image.plan()->imageView());
        // Knowing the ratio does not mean the view has finished, so its phase is awaited
        // separately. The view is asserted just before because the condition dereferences it.
        ASSERT_TRUE(runUntil([&] { return image.plan()->imageView()->phase() != ImageView::Phase::loading; }));
        EXPECT_EQ(image.plan()->imageView()->phase(), c.fails ? ImageView::Phase::failed : ImageView::Phase::shown);
    }
    // One request in total: a failed plan is not fetched again, neither for its ratio nor for its
    // view.
    EXPECT_EQ(server_.requests("missing.png"), 1);
}

TEST_F(RouteMapImageTest, aMovedDotKeepsThePlanAndAnotherPlanShowsTheLoadingBoxUntilItsRatioIsKnown)
{
    server_.script("first.png", {{200, planOf(600, 300)}});
    server_.script("second.png", {{200, planOf(300, 300)}});
    RouteMapPositionImage image({.imageUrl = server_.urlOf("first.png"), .x = 0.1, .y = 0.2});
    ASSERT_TRUE(runUntil([&] { return image.aspectRatio().has_value(); }));
    // Kept only to compare addresses: the same widget afterwards shows that the plan's content was
    // not rebuilt.
    const QWidget* shown = image.plan()->content();
    const int requests = server_.allRequests();

    image.setPosition(0.7, 0.3);
    // Setting the address already in use has to change nothing: the content, the ratio and the
    // request count below all stay as they were.
    image.setImageUrl(server_.urlOf("first.png"));
    vrex::testing::drainEvents();
    EXPECT_EQ(image.position(), (RouteMapPosition{0.7, 0.3}));
    EXPECT_EQ(image.plan()->content(), shown);
    EXPECT_DOUBLE_EQ(*image.aspectRatio(), 2.0);
    EXPECT_EQ(server_.allRequests(), requests);

    // The old ratio is dropped within this call, so the checks that follow run before any event is
    // handled. The dot's position belongs to the image rather than to the loaded plan and survives
    // the change.
    image.setImageUrl(server_.urlOf("second.png"));
    EXPECT_EQ(image.aspectRatio(), std::nullopt);
    EXPECT_TRUE(isLoadingBox(image));
    EXPECT_EQ(image.heightForWidth(300), routeMapImageLook::pendingHeight);
    EXPECT_EQ(image.position(), (RouteMapPosition{0.7, 0.3}));
    ASSERT_TRUE(runUntil([&] { return image.aspectRatio().has_value(); }));
    EXPECT_DOUBLE_EQ(*image.aspectRatio(), 1.0);
    EXPECT_EQ(image.heightForWidth(300), 300);
}

TEST_F(RouteMapImageTest, onlyAMovedDotIsPaintedAgain)
{
    server_.script("plan.png", {{200, planOf(400, 200)}});
    auto* image = new RouteMapPositionImage({.imageUrl = server_.urlOf("plan.png"), .x = 0.5, .y = 0.5}, page.get());
    ASSERT_TRUE(runUntil([&] { return image->aspectRatio().has_value(); }));
    image->setGeometry(0, 0, 200, 100);
    page->resize(200, 100);
    page->show();
    // The first paints must be over before the counter is installed, or they would be counted as
    // repaints of the dot.
    vrex::testing::drainEvents();
    // Looked up by object name, so renaming the dot's widget breaks this test.
    QWidget* dot = image->findChild<QWidget*>(QStringLiteral("routeMapDot"));
    ASSERT_TRUE(dot);
    int paints = 0;
    RouteMapPaintCounter counter(dot, &paints);
    image->setPosition(0.5, 0.5);
    vrex::testing::drainEvents();
    EXPECT_EQ(paints, 0);
    image->setPosition(0.5, 0.75);
    vrex::testing::drainEvents();
    EXPECT_EQ(paints, 1);
    // Losing one fraction removes the dot, and that takes one more paint to clear it from the
    // plan.
    image->setPosition(std::nullopt, 0.75);
    vrex::testing::drainEvents();
    EXPECT_EQ(paints, 2);
}

TEST_F(RouteMapImageTest, aDotNeedsBothFractions)
{
    const std::optional<double> none;
    struct Case {
        std::optional<double> x;
        std::optional<double> y;
        bool dot;
    };
    const Case cases[] = {{0.3, 0.6, true}, {0.3, none, false}, {none, 0.6, false}, {none, none, false}};
    for (const Case& c : cases) {
        // The position is settled on construction, so nothing here waits for the plan to load.
        RouteMapPositionImage image({.imageUrl = server_.urlOf("plan.png"), .x = c.x, .y = c.y});
        EXPECT_EQ(image.position().has_value(), c.dot);
    }
}

TEST_F(RouteMapImageTest, aFailedPlanIsASquareThatStillShowsTheDotAndTakesPresses)
{
    server_.script("gone.png", {{500, "no"}});
    auto* image = new RouteMapPositionImage(
        {.imageUrl = server_.urlOf("gone.png"), .x = 0.25, .y = 0.25, .onPick = recordPicks, .borderRadius = 16},
        page.get());
    ASSERT_TRUE(runUntil([&] {
        // There may be no view yet while the plan is loading, hence the null check before its
        // phase is read.
        return image->plan()->imageView() && image->plan()->imageView()->phase() == ImageView::Phase::failed;
    }));
    page->resize(240, 240);
    image->setGeometry(20, 20, 201, image->heightForWidth(201));
    EXPECT_EQ(image->height(), 201);
    page->show();
    vrex::testing::drainEvents();
    EXPECT_EQ(image->position(), (RouteMapPosition{0.25, 0.25}));
    // On the 201 pixel square this is 150 / 200 = 0.75 across and 50 / 200 = 0.25 down.
    pressAt(image, QPoint(150, 50));
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_DOUBLE_EQ(picks[0].x, 0.75);
    EXPECT_DOUBLE_EQ(picks[0].y, 0.25);
}

TEST_F(RouteMapImageTest, theKeyboardReachesAPickablePlanAndTheArrowsMoveItsDot)
{
    server_.script("plan.png", {{200, planOf(400, 300)}});
    // Created before the picker because Qt's default tab order follows creation order: one Tab
    // from here must reach the picker.
    auto* before = new QLineEdit(page.get());
    std::vector<PickedPoint> changes;
    auto* picker = new MapPositionPicker(server_.urlOf("plan.png"), std::nullopt, std::nullopt,
                                         [&](double x, double y) { changes.push_back({x, y}); }, page.get());
    // Without a pick callback the picture is display only and must stay out of the tab order.
    auto* readOnly = new RouteMapPositionImage({.imageUrl = server_.urlOf("plan.png"), .x = 0.5, .y = 0.5}, page.get());
    ASSERT_TRUE(runUntil([&] { return picker->aspectRatio() && readOnly->aspectRatio(); }));
    picker->setGeometry(8, 40, 200, 150);
    readOnly->setGeometry(8, 200, 200, 150);
    page->resize(216, 358);
    page->show();
    // Qt gives keyboard focus only within the active window, so the page is activated before the
    // line edit asks for focus.
    QApplication::setActiveWindow(page.get());
    before->setFocus();
    vrex::testing::drainEvents();
    EXPECT_EQ(readOnly->focusPolicy(), Qt::NoFocus);

    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(picker->hasFocus());
    QTest::keyClick(picker, Qt::Key_Right);  // no dot yet: the middle
    QTest::keyClick(picker, Qt::Key_Right);
    // Shift takes the large step. The three keys lead from no dot to (0.5, 0.5), then (0.52, 0.5),
    // then (0.52, 0.6), with one change reported for each.
    QTest::keyClick(picker, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_NEAR(changes[2].x, 0.52, 1e-12);
    EXPECT_NEAR(changes[2].y, 0.6, 1e-12);
    // Unlike the plain image, which leaves moving the dot to its owner, the picker updates its own
    // position as it reports it.
    ASSERT_TRUE(picker->position());
    EXPECT_NEAR(picker->position()->x, 0.52, 1e-12);
    QTest::keyClick(picker, Qt::Key_Space);  // a dot is there: Space keeps it
    EXPECT_EQ(changes.size(), 3u);
    // The focus ring around the plan, in the accent, while the keyboard moves the dot.
    const QImage picture = vrex::testing::takePicture(*page, QStringLiteral("route-map-keyboard-focus"));
    // The strip covers rows 37 to 40, from three pixels above the picker's top edge at 40 to its
    // first row, so the ring is looked for around the plan and not inside it.
    EXPECT_TRUE(vrex::testing::showsColour(picture, colorsOf(page.get()).accent, QRect(8, 37, 200, 4), 30));
}
