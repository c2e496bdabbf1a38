/*
 * Drives a shown DrawPad with mouse, touch and key events and checks how each gesture ends:
 * accepted with a line in metres, rejected, or cancelled. The fixture keeps one sample wall for
 * the pad and for the expected values, and collects the pad's signals in lists and counters.
 * Gestures are given as photo fractions and turned into canvas pixels, so the pad has to be laid
 * out before the first press. A gesture runs press, moves, release, and the line being drawn has
 * to be read before the release, which empties it.
 */
#include "core/widgets/ActionButton.h"
#include "features/generator/presentation/DrawPad.h"
#include "features/generator/presentation/DrawPadHelp.h"
#include "features/generator/presentation/DrawnLine.h"
#include "features/generator/presentation/PathPainter.h"
#include "features/generator/presentation/ZonesPainter.h"
#include "tests/app/features/generator/presentation/GeneratorPhotoFixture.h"

#include <QPointingDevice>
#include <QTest>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// The wall data is built from member to member in declaration order: the served address gives the
// template, and the template gives the geometry and the prepared wall. Moving a member above the
// one it reads would use it before it is built.
class DrawPadTest : public GeneratorPhotoTest {
protected:
    DrawPad* showPad(GeneratorPhotoHost& on, QSize size = QSize(420, 720))
    {
        // The pad calls this for the band along the line drawn so far. It passes photo fractions,
        // which are kept in asked and turned into metres before the band is worked out with
        // default options.
        auto* made = new DrawPad(WallGeometry(wallTemplate), [this](const QList<QPointF>& drawn) {
            asked.push_back(drawn);
            return bandOf(*geometry, wall, GeneratorOptions{}, drawnMeters(*geometry, drawn));
        });
        QObject::connect(made, &DrawPad::accepted, [this](QList<QPointF> meters) { accepted.push_back(meters); });
        QObject::connect(made, &DrawPad::rejected, [this] { ++rejected; });
        QObject::connect(made, &DrawPad::cancelled, [this] { ++cancelled; });
        on.root->setChild(made);
        on.root->resize(size);
        on.root->show();
        // Lets the layout settle before the pad is returned, since the gesture helpers read the
        // canvas size to place their points.
        drainEventsAndWorkers();
        return made;
    }

    // Where a photo fraction lies on the pad's drawing surface.
    static QPointF at(DrawPad* pad, QPointF fraction)
    {
        // The canvas covers just the photo, so a fraction times its size is the pixel. Fractions
        // outside 0 to 1 are not held back and land beyond the canvas, which the drag past the
        // photo relies on.
        return QPointF(fraction.x() * pad->canvas()->width(), fraction.y() * pad->canvas()->height());
    }
    static void press(DrawPad* pad, QPointF fraction) { mouse(pad->canvas(), QEvent::MouseButtonPress, at(pad, fraction), Qt::LeftButton); }
    static void move(DrawPad* pad, QPointF fraction) { mouse(pad->canvas(), QEvent::MouseMove, at(pad, fraction), Qt::LeftButton); }
    static void release(DrawPad* pad, QPointF fraction) { mouse(pad->canvas(), QEvent::MouseButtonRelease, at(pad, fraction), Qt::NoButton); }

    // Up the sample wall from its start band to above its top line, in small steps.
    QList<QPointF> climb() const
    {
        // Rows grow downwards, so taking 0.04 off moves up the photo: the line begins a little
        // above the band's lower edge and ends a little above the top line. The sample template
        // has to have a start line for this.
        const double start = wallTemplate.startLo()->at(0.5) - 0.04;
        const double top = wallTemplate.top().at(0.5) - 0.04;
        QList<QPointF> line;
        // Gives 21 points, with t running from 0 to exactly 1. The x swings from 0.45 to about
        // 0.55 halfway up and back to about 0.46, so the line is curved and no two points
        // coincide.
        for (int i = 0; i <= 20; ++i) {
            const double t = i / 20.0;
            line.push_back(QPointF(0.45 + 0.1 * std::sin(t * 3), start + (top - start) * t));
        }
        return line;
    }

    QString url = serveSampleWall();
    WallTemplate wallTemplate = sampleTemplate(url);
    std::optional<WallGeometry> geometry{WallGeometry(wallTemplate)};
    PreparedWall wall = PreparedWall::from(wallTemplate);
    QList<QList<QPointF>> asked;
    QList<QList<QPointF>> accepted;
    int rejected = 0;
    int cancelled = 0;
};

TEST_F(DrawPadTest, a_line_dragged_from_the_start_band_to_the_top_is_taken_in_metres)
{
    DrawPad* pad = showPad(host());
    ASSERT_TRUE(hasStartZone(wallTemplate));
    const QList<QPointF> line = climb();
    press(pad, line.first());
    for (qsizetype i = 1; i < line.size(); ++i) move(pad, line[i]);
    // The press adds the first point and each move one more, so the counts match. The positions
    // are compared loosely because they went through canvas pixels and back.
    ASSERT_EQ(pad->drawn().size(), line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        EXPECT_NEAR(pad->drawn()[i].x(), line[i].x(), 0.005);
        EXPECT_NEAR(pad->drawn()[i].y(), line[i].y(), 0.005);
    }
    ASSERT_TRUE(pad->band()) << "the band follows the finger";
    EXPECT_EQ(asked.last(), pad->drawn());
    // Copied now because the release clears the pad's line, and the accepted metres are compared
    // with what was drawn rather than with the ideal climb.
    const QList<QPointF> drawn = pad->drawn();
    release(pad, line.last());

    ASSERT_EQ(accepted.size(), 1);
    EXPECT_EQ(rejected, 0);
    EXPECT_EQ(accepted.first(), drawnMeters(*geometry, drawn));
    EXPECT_GE(accepted.first().size(), 2);
    EXPECT_TRUE(pad->drawn().isEmpty());
}

TEST_F(DrawPadTest, a_line_that_stops_short_of_the_top_is_refused_and_cleared)
{
    DrawPad* pad = showPad(host());
    // The first 8 of 21 points reach t = 0.35, about a third of the way up, so the start is right
    // and only the end is at fault.
    const QList<QPointF> line = climb().mid(0, 8);
    press(pad, line.first());
    for (qsizetype i = 1; i < line.size(); ++i) move(pad, line[i]);
    release(pad, line.last());
    EXPECT_EQ(rejected, 1);
    EXPECT_TRUE(accepted.isEmpty());
    EXPECT_TRUE(pad->drawn().isEmpty());
    EXPECT_FALSE(pad->band());

    // A click is a line of one point: refused too. The pad stays for another try.
    press(pad, line.first());
    release(pad, line.first());
    EXPECT_EQ(rejected, 2);
    const QList<QPointF> full = climb();
    press(pad, full.first());
    for (qsizetype i = 1; i < full.size(); ++i) move(pad, full[i]);
    release(pad, full.last());
    EXPECT_EQ(accepted.size(), 1);
}

TEST_F(DrawPadTest, a_drag_beyond_the_photo_keeps_its_points_and_maps_them_clamped)
{
    DrawPad* pad = showPad(host());
    QList<QPointF> line = climb();
    // Becomes point 10 of the drawn line too, as the press gives point 0 and move i gives point i.
    line.insert(10, QPointF(1.3, 0.5));
    press(pad, line.first());
    for (qsizetype i = 1; i < line.size(); ++i) move(pad, line[i]);
    EXPECT_GT(pad->drawn()[10].x(), 1.2);
    release(pad, line.last());
    ASSERT_EQ(accepted.size(), 1);
    double widest = 0;
    for (const QPointF& m : accepted.first()) widest = std::max(widest, m.x());
    // The stray point at x 1.3 is stored as drawn and only pulled back to the photo's right edge
    // when the line is turned into metres, so no accepted x may pass that edge.
    EXPECT_LE(widest, geometry->toMeters(1, 0.5).x() + 1e-9);
}

TEST_F(DrawPadTest, a_touch_draws_as_the_mouse_does)
{
    DrawPad* pad = showPad(host());
    std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    const QList<QPointF> line = climb();
    QWidget* canvas = pad->canvas();
    QTest::touchEvent(canvas, device.get()).press(0, at(pad, line.first()).toPoint());
    // Each touchEvent temporary sends its points when it is destroyed at the end of the statement,
    // so every move arrives as an event of its own.
    for (qsizetype i = 1; i < line.size(); ++i) QTest::touchEvent(canvas, device.get()).move(0, at(pad, line[i]).toPoint());
    QTest::touchEvent(canvas, device.get()).release(0, at(pad, line.last()).toPoint());
    drainEvents();
    EXPECT_EQ(accepted.size(), 1);
    EXPECT_EQ(rejected, 0);
}

TEST_F(DrawPadTest, cancel_and_escape_leave_the_pad)
{
    DrawPad* pad = showPad(host());
    EXPECT_EQ(pad->cancelButton()->label(), QStringLiteral("Cancel"));
    QTest::mouseClick(pad->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancelled, 1);
    // Key events go to the widget with the focus, which the click on the button may have moved.
    pad->setFocus();
    QTest::keyClick(pad, Qt::Key_Escape);
    EXPECT_EQ(cancelled, 2);
    EXPECT_TRUE(accepted.isEmpty());
    EXPECT_EQ(rejected, 0);
}

TEST_F(DrawPadTest, the_photo_fits_the_drawing_area_with_its_margin_and_the_zones_over_it)
{
    DrawPad* pad = showPad(host());
    const QRectF photo = pad->photoRect();
    EXPECT_NEAR(photo.width() / photo.height(), drawnPhotoAspect(wallTemplate), 0.01);
    EXPECT_NEAR(QRectF(pad->canvas()->geometry()).width(), photo.width(), 1.0);
    const QPointF inArea = pad->canvas()->mapTo(pad, QPointF(0, 0));
    EXPECT_NEAR(inArea.x(), photo.x(), 1.0);
    EXPECT_GE(photo.left(), drawPadLook::sideMargin + drawPadLook::photoMargin - 1);
    EXPECT_FALSE(pad->findChild<DrawPadHelp*>()->text().isEmpty());
    EXPECT_TRUE(pad->findChild<DrawPadHelp*>()->text().startsWith(QStringLiteral("Draw the line of the route")));
    // The wall photo is loaded in the background, so the pad is grabbed again and again until its
    // centre is no longer near black, for at most 20 seconds.
    ASSERT_TRUE(runUntil([&] {
        const QImage image = pad->grab().toImage();
        return !nearColour(image.pixel(photo.center().toPoint()), Qt::black, 10);
    }, 20000)) << "the wall photo is shown";
}

TEST_F(DrawPadTest, pictures_of_the_pad_with_a_line_being_drawn)
{
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        DrawPad* pad = showPad(host(false, mode));
        const QList<QPointF> line = climb();
        press(pad, line.first());
        for (qsizetype i = 1; i < line.size(); ++i) move(pad, line[i]);
        ASSERT_TRUE(runUntil([&] {
            const QImage image = pad->grab().toImage();
            return !nearColour(image.pixel(pad->photoRect().center().toPoint()), Qt::black, 10);
        }, 20000));
        drainEventsAndWorkers();
        const QString name = QStringLiteral("generator-draw-pad-%1").arg(mode == ThemeMode::dark ? u"dark" : u"light");
        const QImage image = takePicture(*static_cast<QWidget*>(pad->window()), name);
        const QRect photo = pad->photoRect().toAlignedRect();
        // The picture has to be taken before the release, which would clear the line. Only the
        // photo's rectangle is counted, so blue elsewhere in the window cannot pass for the line.
        EXPECT_GT(countColour(image, pathLook::lineBlue, photo, 12), 200) << "the line";
        release(pad, line.last());
    }
    EXPECT_EQ(accepted.size(), 2);
}

}  // namespace
}  // namespace vrex::testing
