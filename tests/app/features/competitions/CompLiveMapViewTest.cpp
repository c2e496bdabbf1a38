// The competition map view on the embedded backend: pins where the boulders are, coloured by the
// climber's results as the sync engine has them, taps and keys, zoom about the pointer with the
// spread and its glide on the manual clock, the reset button, and its pictures.
#include "core/walls/map/MarkerSpread.h"
#include "core/widgets/controls/ZoomPanView.h"
#include "tests/app/features/competitions/CompMapViewFixture.h"

#include <QScrollArea>
#include <QTest>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>

#include <cmath>

namespace vrex::testing {
namespace {

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Ctrl + one wheel notch over a point of the view.
void ctrlWheel(QWidget* target, QPointF at, int notches)
{
    const QPointF global = QPointF(target->mapToGlobal(at.toPoint()));
    // Qt counts 120 units of angle for one notch, so two notches arrive as a single event of 240.
    // The pixel delta stays empty, as with a plain mouse wheel.
    QWheelEvent wheel(at, global, QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
    drainEvents();
}

// Five boulders are stored and three get pins. b3 has no x and b4 lies at 1.01, just outside,
// while b2 at exactly (1, 0) counts as on the map. The numbers in the tooltips come from the
// stored order plus one, so b5 keeps its 5 although two boulders before it have no pin.
TEST_F(CompMapViewTest, placedBouldersGetNamedPinsWithTooltipsOnTheirSpots)
{
    placeBoulder("b1", 0, 0.2, 0.3);
    placeBoulder("b2", 1, 1.0, 0.0);
    placeBoulder("b3", 2, std::nullopt, 0.5);
    placeBoulder("b4", 3, 1.01, 0.5);
    placeBoulder("b5", 4, 0.7, 0.8);
    CompLiveMapView* view = openMap();
    EXPECT_EQ(compMapIds(view->pinned()), (QStringList{"b1", "b2", "b5"}));
    EXPECT_EQ(view->pinLayer()->pins().size(), 3u);
    EXPECT_EQ(pinOf(view, "b3"), nullptr);
    EXPECT_EQ(pinOf(view, "b4"), nullptr);
    CompMapPin* first = pinOf(view, "b1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->toolTip(), QStringLiteral("1. B1"));
    EXPECT_EQ(first->number(), QStringLiteral("1"));
    EXPECT_EQ(pinOf(view, "b5")->toolTip(), QStringLiteral("5. B5"));

    // The frame: side padding, 12 above, 24 below; the content is the frame.
    const QRect frame = view->frameRect();
    EXPECT_EQ(frame.top(), 12);
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the extra 1.
    EXPECT_EQ(view->height() - frame.bottom() - 1, 24);
    EXPECT_EQ(view->pinLayer()->contentSize(), QSizeF(frame.size()));
    // The image is fitted whole and centred: 600 × 400 in the frame.
    const QRectF image = view->pinLayer()->imageRect();
    EXPECT_NEAR(image.width() / image.height(), 600.0 / 400.0, 0.01);
    // A whole fit touches the frame in at least one direction; which one depends on the window's
    // shape, so either will do.
    EXPECT_TRUE(std::abs(image.width() - frame.width()) < 1 || std::abs(image.height() - frame.height()) < 1);
    EXPECT_NEAR(image.center().x(), frame.width() / 2.0, 1);
    EXPECT_NEAR(image.center().y(), frame.height() / 2.0, 1);
    // Apart pins stand on their true spots, fractions of the image; the corner one is kept half a
    // pin inside the content.
    const QPointF imageAt = QPointF(frame.topLeft()) + image.topLeft();
    // Widgets sit on whole pixels, so a place may be off by a rounding step.
    EXPECT_LE(distance(centreIn(view, first), imageAt + QPointF(0.2 * image.width(), 0.3 * image.height())), 1.0);
    const QPointF corner = centreIn(view, pinOf(view, "b2"));
    // 14 is half of the 28 pixel pin. If the image ends further in than that, its own edge is the
    // pin's place and nothing is pushed; otherwise the frame's limit holds. The same goes for the
    // top edge below.
    EXPECT_LE(std::abs(corner.x() - std::min(imageAt.x() + image.width(), frame.left() + frame.width() - 14.0)), 1.0);
    EXPECT_LE(std::abs(corner.y() - std::max(imageAt.y(), frame.top() + 14.0)), 1.0);
}

TEST_F(CompMapViewTest, theClimbersResultsRecolourThePinsAtOnce)
{
    placeBoulder("b1", 0, 0.2, 0.3, "7C");
    placeBoulder("b2", 1, 0.5, 0.5, "7C");
    placeBoulder("b3", 2, 0.8, 0.3, "7C");
    CompLiveMapView* view = openMap();
    // Without results all three show the colour of their grade, which makes each later change
    // visible.
    for (const char* id : {"b1", "b2", "b3"}) EXPECT_EQ(pinOf(view, id)->colour(), gradeMarkerColor("7C")) << id;
    // No failed tries and a top is a flash.
    score("b1", 0, 1, 1);
    EXPECT_EQ(pinOf(view, "b1")->colour(), compMapPinColors::flash);
    // Two failed tries with the zone reached on the first, but no top, gives the zone colour.
    score("b2", 2, 0, 1);
    EXPECT_EQ(pinOf(view, "b2")->colour(), compMapPinColors::zone);
    score("b3", 1, 0, std::nullopt);
    EXPECT_EQ(pinOf(view, "b3")->colour(), compMapPinColors::tried);
    // The same boulder moves on from tried to top. The one failed try before it keeps it from
    // being a flash.
    score("b3", 1, 1, 1);
    EXPECT_EQ(pinOf(view, "b3")->colour(), compMapPinColors::top);
    // The painted pin shows it.
    const QImage picture = takePicture(*host, QStringLiteral("comp_map_results"));
    // The picture is of the host, so the pin's centre is carried over from the view's coordinates
    // to the host's.
    const QPoint centre = (QPointF(view->mapTo(host, QPoint(0, 0))) + centreIn(view, pinOf(view, "b3"))).toPoint();
    // A 4 by 4 patch up and left of the centre is sampled, still within the pin but clear of its
    // middle.
    EXPECT_TRUE(showsColour(picture, compMapPinColors::top, QRect(centre + QPoint(-8, -8), QSize(4, 4)), 6));
    // Grades only matter for boulders without a result, so hiding them leaves the flash colour
    // alone.
    view->setShowGrades(false);
    EXPECT_EQ(pinOf(view, "b1")->colour(), compMapPinColors::flash);
}

TEST_F(CompMapViewTest, aClickEnterOrSpaceOnAPinHandsItsBoulderToTheTapAction)
{
    placeBoulder("b1", 0, 0.2, 0.3);
    placeBoulder("b2", 1, 0.6, 0.6);
    CompLiveMapView* view = openMap();
    // (14, 14) is the middle of the pin.
    QTest::mouseClick(pinOf(view, "b2"), Qt::LeftButton, {}, QPoint(14, 14));
    drainEvents();
    EXPECT_EQ(tapped, QStringList{"b2"});
    CompMapPin* first = pinOf(view, "b1");
    first->setFocus(Qt::TabFocusReason);
    drainEvents();
    ASSERT_TRUE(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Space);
    QTest::keyClick(first, Qt::Key_Return);
    // Another key must not count as a tap: the list below ends with two entries for b1, one for
    // Space and one for Return.
    QTest::keyClick(first, Qt::Key_A);
    drainEvents();
    EXPECT_EQ(tapped, (QStringList{"b2", "b1", "b1"}));
    // Tab goes on to the next pin.
    QTest::keyClick(first, Qt::Key_Tab);
    drainEvents();
    EXPECT_TRUE(pinOf(view, "b2")->hasFocus());
}

TEST_F(CompMapViewTest, ctrlWheelZoomsAboutThePointerAndTheResetButtonGoesBackToTheWholeMap)
{
    placeBoulder("b1", 0, 0.2, 0.3);
    CompLiveMapView* view = openMap();
    ZoomPanView* zoom = view->zoomView();
    EXPECT_FALSE(view->resetButton()->isVisible());
    // The point is off centre on purpose; a zoom about the middle of the view would move what lies
    // under it and fail the check below.
    const QPointF at(zoom->width() * 0.3, zoom->height() * 0.6);
    // The content point under the pointer, in content pixels.
    const auto contentAt = [&](QPointF point) { return zoom->transform().inverted().map(point); };
    const QPointF before = contentAt(at);
    ctrlWheel(zoom, at, 2);
    // Each notch multiplies the scale by 1.25, so two give 1.5625.
    EXPECT_NEAR(view->scale(), 1.25 * 1.25, 1e-6);
    EXPECT_LE(distance(contentAt(at), before), 0.5) << "the point under the pointer stays";
    EXPECT_TRUE(view->zoomed());
    EXPECT_TRUE(view->resetButton()->isVisible());
    EXPECT_EQ(view->resetButton()->toolTip(), QStringLiteral("Show the whole map"));
    const QRect reset = view->resetButton()->geometry();
    EXPECT_EQ(reset.left(), view->frameRect().left() + 8);
    EXPECT_EQ(reset.bottom(), view->frameRect().bottom() - 8);
    // Pins keep their screen size; the pin layer is laid out zoomed.
    EXPECT_EQ(pinOf(view, "b1")->size(), QSize(28, 28));
    // The zoom makes the layer itself larger instead of stretching its painting, which is how the
    // pins can stay at 28 pixels.
    EXPECT_NEAR(view->pinLayer()->width(), zoom->width() * view->scale(), 1.5);
    // Never beyond 6.
    ctrlWheel(zoom, at, 20);
    // Twenty more notches would multiply the scale by about 86, so this can only end at the upper
    // limit.
    EXPECT_NEAR(view->scale(), 6, 1e-6);
    QTest::mouseClick(view->resetButton(), Qt::LeftButton, {}, view->resetButton()->rect().center());
    drainEvents();
    EXPECT_NEAR(view->scale(), 1, 1e-9);
    EXPECT_FALSE(view->zoomed());
    EXPECT_FALSE(view->resetButton()->isVisible());
    // The layer has to shrink back with the scale, or it would stay larger than the view it sits
    // in.
    EXPECT_EQ(view->pinLayer()->size(), zoom->size());
}

// Two things are told apart here: a drag moves the map only once it is zoomed, and a press on a
// pin that turns into a drag moves the map without opening the boulder.
TEST_F(CompMapViewTest, aDragPansTheZoomedMapAndADragStartedOnAPinIsNoTap)
{
    placeBoulder("b1", 0, 0.5, 0.5);
    CompLiveMapView* view = openMap();
    ZoomPanView* zoom = view->zoomView();
    // At rest a drag moves nothing.
    QWidget* layer = view->pinLayer();
    const QPoint from(60, 60);
    QTest::mousePress(layer, Qt::LeftButton, {}, from);
    QTest::mouseMove(layer, from + QPoint(40, 30));
    QTest::mouseRelease(layer, Qt::LeftButton, {}, from + QPoint(40, 30));
    // A default QTransform is the identity, so neither shift nor scale may have crept in.
    EXPECT_EQ(zoom->transform(), QTransform());
    zoom->zoomBy(2, QPointF(zoom->width() / 2.0, zoom->height() / 2.0));
    drainEvents();
    // The scale does not change during the drag, so the way the content's origin moves is exactly
    // the pan.
    const QPointF before = zoom->transform().map(QPointF(0, 0));
    CompMapPin* pin = pinOf(view, "b1");
    // The screen position is taken before the press. Positions relative to the pin would shift
    // under the pointer as the pin follows the map.
    const QPoint start = pin->mapToGlobal(pin->rect().center());
    // The pin moves with the map, so every point is taken from the screen's.
    QTest::mousePress(pin, Qt::LeftButton, {}, pin->mapFromGlobal(start));
    QTest::mouseMove(pin, pin->mapFromGlobal(start + QPoint(-20, -12)));
    QTest::mouseMove(pin, pin->mapFromGlobal(start + QPoint(-40, -24)));
    const QPoint end = pin->mapFromGlobal(start + QPoint(-40, -24));
    // If the pointer had left the pin, the missing tap could be explained by that alone and the
    // check below would prove nothing.
    ASSERT_TRUE(pin->rect().contains(end)) << "the pointer is still over the pin on release";
    QTest::mouseRelease(pin, Qt::LeftButton, {}, end);
    drainEvents();
    const QPointF after = zoom->transform().map(QPointF(0, 0));
    EXPECT_NEAR(after.x() - before.x(), -40, 1.5);
    EXPECT_NEAR(after.y() - before.y(), -24, 1.5);
    EXPECT_TRUE(tapped.isEmpty()) << "a drag is not a tap";
    // A plain click on it still is.
    QTest::mouseClick(pin, Qt::LeftButton, {}, pin->rect().center());
    drainEvents();
    EXPECT_EQ(tapped, QStringList{"b1"});
}

TEST_F(CompMapViewTest, aPinchZoomsAboutItsPlace)
{
    placeBoulder("b1", 0, 0.5, 0.5);
    CompLiveMapView* view = openMap();
    ZoomPanView* zoom = view->zoomView();
    const QPointF at(zoom->width() * 0.7, zoom->height() * 0.4);
    const QPointF before = zoom->transform().inverted().map(at);
    const QPointF global = QPointF(zoom->mapToGlobal(at.toPoint()));
    // The value of a native zoom gesture is the change in scale, so 0.5 means a factor of 1 + 0.5
    // = 1.5.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at, global, 0.5,
                              QPointF(), 0);
    // The event goes to the pin layer, the widget lying on top, and still has to end in the zoom
    // view's transform.
    QApplication::sendEvent(view->pinLayer(), &pinch);
    drainEvents();
    EXPECT_NEAR(view->scale(), 1.5, 1e-6);
    EXPECT_LE(distance(zoom->transform().inverted().map(at), before), 0.5);
    EXPECT_TRUE(view->resetButton()->isVisible());
}

TEST_F(CompMapViewTest, keysZoomInAndOutAndZeroGoesBack)
{
    placeBoulder("b1", 0, 0.2, 0.3);
    CompLiveMapView* view = openMap();
    ZoomPanView* zoom = view->zoomView();
    zoom->setFocus();
    // A key step is 1.5 in both directions, larger than a wheel notch, so plus and then minus
    // lands on 1 again and the reset button hides.
    QTest::keyClick(zoom, Qt::Key_Plus);
    EXPECT_NEAR(view->scale(), 1.5, 1e-6);
    EXPECT_TRUE(view->resetButton()->isVisible());
    QTest::keyClick(zoom, Qt::Key_Minus);
    EXPECT_NEAR(view->scale(), 1, 1e-6);
    EXPECT_FALSE(view->resetButton()->isVisible());
    QTest::keyClick(zoom, Qt::Key_Plus);
    QTest::keyClick(zoom, Qt::Key_0);
    EXPECT_NEAR(view->scale(), 1, 1e-6);
    // A key on a focused pin zooms too: the pin lets it through.
    pinOf(view, "b1")->setFocus();
    QTest::keyClick(pinOf(view, "b1"), Qt::Key_Plus);
    EXPECT_NEAR(view->scale(), 1.5, 1e-6);
    EXPECT_TRUE(tapped.isEmpty());
}

// Pins are spread anew only when the scale has moved at least 8 % from that of the last spread.
// The test walks through zooms below that limit, then one beyond it, and follows the resulting
// glide on the manual clock from its start through the middle to the end.
TEST_F(CompMapViewTest, smallZoomsOnlyScaleThePinsAndAnEightPercentOneGlidesThemIn220ms)
{
    // Two boulders on one spot and one close by: spread apart at rest.
    placeBoulder("b1", 0, 0.5, 0.5);
    placeBoulder("b2", 1, 0.5, 0.5);
    placeBoulder("b3", 2, 0.52, 0.5);
    CompLiveMapView* view = openMap();
    CompMapPinLayer* layer = view->pinLayer();
    EXPECT_EQ(layer->leaders().size(), 3u) << "each pushed pin has its line back to the spot";
    // The count after opening is the baseline, since laying out the window may already have spread
    // more than once.
    const int spreads = layer->pinLayout().spreadCount();
    const std::vector<QPointF> atRest = layer->shownPositions();
    ZoomPanView* zoom = view->zoomView();
    const QPointF centre(zoom->width() / 2.0, zoom->height() / 2.0);

    zoom->zoomBy(1.05, centre);
    drainEvents();
    EXPECT_EQ(layer->pinLayout().spreadCount(), spreads) << "a 5 % zoom does not spread";
    EXPECT_FALSE(layer->glide().isAnimating());
    // Positions are in content pixels, so a zoom that does not spread leaves them exactly equal.
    EXPECT_EQ(layer->shownPositions(), atRest);
    EXPECT_TRUE(view->zoomed()) << "1.05 is above 1.02";
    // Panning does not spread either.
    zoom->panBy(QPointF(-10, -5));
    drainEvents();
    EXPECT_EQ(layer->pinLayout().spreadCount(), spreads);

    zoom->resetTransform();
    drainEvents();
    // The comparison is with the scale of the last spread, not with the previous zoom. That was 1,
    // and the map is at 1 again.
    EXPECT_EQ(layer->pinLayout().spreadCount(), spreads) << "back at 1 from 1.05: still within 8 %";
    zoom->zoomBy(2, centre);
    drainEvents();
    EXPECT_EQ(layer->pinLayout().spreadCount(), spreads + 1);
    ASSERT_TRUE(layer->glide().isAnimating());
    const std::vector<QPointF> from = layer->pinLayout().from();
    const std::vector<QPointF> to = layer->pinLayout().to();
    // The small zooms and the pan left the pins alone, so the glide begins at the places noted at
    // rest.
    EXPECT_EQ(from, atRest);
    EXPECT_EQ(layer->shownPositions(), from);
    // Half of the 220 ms.
    clock.advance(std::chrono::milliseconds(110));
    drainEvents();
    const std::vector<QPointF> midway = layer->shownPositions();
    EXPECT_GT(distance(midway[0], from[0]), 0.5 * distance(to[0], from[0])) << "eased out: past half at half time";
    EXPECT_LT(distance(midway[0], from[0]), distance(to[0], from[0]));
    // The pin widgets follow the glide.
    const double k = layer->width() / layer->contentSize().width();
    EXPECT_LE(distance(pinOf(view, "b1")->centre(), midway[0] * k), 1.0);
    // 110 + 120 = 230 ms, past the end of the glide, so the pins must stand exactly on their
    // targets.
    clock.advance(std::chrono::milliseconds(120));
    drainEvents();
    EXPECT_FALSE(layer->glide().isAnimating());
    EXPECT_EQ(layer->shownPositions(), to);
    EXPECT_LE(distance(pinOf(view, "b1")->centre(), to[0] * k), 1.0);
    // Zoomed in, the close pins need less of the map: the lines get shorter.
    EXPECT_LT(distance(to[0], to[1]), distance(from[0], from[1]));
}

TEST_F(CompMapViewTest, inAScrollingPageTheMapIs420High)
{
    placeBoulder("b1", 0, 0.2, 0.3);
    CompLiveMapView* view = openMap();
    // The view is moved from the window's layout into a scrolling page, where its height is no
    // longer given by the window.
    host->layout()->removeWidget(view);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(view);
    // The stretch takes up the spare height of the page, so the map is not pulled taller to fill
    // it.
    column->addStretch(1);
    scroll->setWidget(page);
    host->layout()->addWidget(scroll);
    scope->resize(720, 900);
    settle();
    EXPECT_EQ(view->pinLayer()->contentSize().height(), 420);
}

// The boulders cover the cases worth seeing together: two on one spot with a third beside them,
// one in the very corner, and one without a grade. b3, b4, b7 and b8 get no result and so keep
// their untried colours.
TEST_F(CompMapViewTest, pictures)
{
    placeBoulder("b1", 0, 0.18, 0.3, "5A");
    placeBoulder("b2", 1, 0.5, 0.5, "6C");
    placeBoulder("b3", 2, 0.5, 0.5, "7A");
    placeBoulder("b4", 3, 0.53, 0.52, "7C");
    placeBoulder("b5", 4, 0.82, 0.62, "6A");
    placeBoulder("b6", 5, 0.3, 0.82, "8A");
    placeBoulder("b7", 6, 1.0, 0.0, "6B");
    placeBoulder("b8", 7, 0.7, 0.2, "");
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        CompLiveMapView* view = openMap(mode);
        score("b1", 0, 1, 1);
        score("b2", 2, 1, 1);
        score("b5", 3, 0, 2);
        score("b6", 1, 0, std::nullopt);
        const QImage rest = takePicture(*host, QStringLiteral("comp_map_rest_") + modeName(mode));
        // The map's corners are cut round: the page shows at the frame's very corner.
        const QRect frame = view->frameRect().translated(view->mapTo(host, QPoint(0, 0)));
        EXPECT_TRUE(nearColour(rest.pixel(frame.topLeft()), themeOf(host)->colors.background, 6));
        EXPECT_TRUE(showsColour(rest, compMapPinColors::flash, frame, 4));
        EXPECT_TRUE(showsColour(rest, compMapPinColors::top, frame, 4));
        view->zoomView()->zoomBy(2.5, QPointF(view->zoomView()->width() / 2.0, view->zoomView()->height() / 2.0));
        // Longer than the 220 ms glide, so the picture shows the pins at their final places.
        clock.advance(std::chrono::milliseconds(300));
        drainEvents();
        const QImage zoomed = takePicture(*host, QStringLiteral("comp_map_zoomed_") + modeName(mode));
        EXPECT_TRUE(view->resetButton()->isVisible());
        // Each theme opens its own window and container, and the old ones are taken down before
        // the next are made.
        closeMap();
    }
}

}  // namespace
}  // namespace vrex::testing
