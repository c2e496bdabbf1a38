/*
 * Checks how the route photo turns its content, the view, the focus switch and the insights into
 * pixels and layers, and how the dyno and band painters draw by themselves. The page tests put a
 * small made-up content over an even grey photo, grab the page and compare probe pixels with
 * colours worked out from the bare grey. Other tests follow a photo through failed loading, a new
 * address and a change of view, where the order of setting content, grabbing and draining events
 * matters. The painter tests need no page and paint straight onto a black image.
 */
#include "features/generator/presentation/DynoPainter.h"
#include "features/generator/presentation/RouteBandPainter.h"
#include "features/generator/presentation/RoutePhoto.h"
#include "tests/app/features/generator/presentation/GeneratorPhotoFixture.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Probes on a 400 × 300 page over an even grey photo: a hold on the left, a band on the right with
// one used foot area, a dyno up the left third with one foot.
const QPoint kBare(200, 285);
// The probe hold at (0.1, 0.5) of the photo: 0.1 × 400 = 40 and 0.5 × 300 = 150.
const QPoint kHold(40, 150);
// Inside the band, which spans x 240 to 360 and y 30 to 270, but clear of its centre line at x =
// 300 and of the foot area, so that only the band's fill is measured.
const QPoint kInBand(330, 100);
// The middle of the foot area, which spans x 248 to 280 and y 210 to 240.
const QPoint kInUsedArea(264, 225);
// A strip around the jump's line, which runs at x = 120 from y = 240 up to y = 60.
const QRect kDynoColumn(110, 50, 20, 180);
// Just right of the launch at (120, 240), to catch the side of a ring around it.
const QRect kLaunchRing(126, 225, 16, 30);
// Around the foot at (140, 270). It starts below the launch probe, so the two do not share pixels.
const QRect kFootRing(130, 258, 25, 30);

// Builds a new band object at each call. That matters to the band painter, which tells bands apart
// by object and not by content.
RouteBandPtr probeBand()
{
    RouteBand band;
    band.outline = {QPointF(0.6, 0.9), QPointF(0.6, 0.1), QPointF(0.9, 0.1), QPointF(0.9, 0.9)};
    band.centerLine = {QPointF(0.75, 0.9), QPointF(0.75, 0.1)};
    // The flag marks the area as used. The guide line test clears it on a copy to see the area's
    // fill go away.
    band.areas = {RouteBand::Area{{QPointF(0.62, 0.7), QPointF(0.7, 0.7), QPointF(0.7, 0.8), QPointF(0.62, 0.8)}, true}};
    return std::make_shared<const RouteBand>(band);
}

// A straight jump upwards: y grows downwards, so the landing at 0.2 lies above the launch at 0.8.
DynoInfo probeDyno()
{
    DynoInfo dyno;
    dyno.from = QPointF(0.3, 0.8);
    dyno.to = QPointF(0.3, 0.2);
    dyno.footPoints = {QPointF(0.35, 0.9)};
    return dyno;
}

class RoutePhotoTest : public GeneratorPhotoTest {
protected:
    // Band and dyno are filled in for any view, so a test that sees neither proves that the view
    // hid them, not that they were absent. Without points only the hold is left out.
    RoutePhotoContent probeContent(PhotoView view, bool withPoints = true)
    {
        RoutePhotoContent content;
        content.photoUrl = url;
        if (withPoints) content.points = {hold(0.1, 0.5)};
        content.view = view;
        content.band = probeBand();
        content.dyno = probeDyno();
        return content;
    }
    QImage pictureOf(RoutePhotoContent content, bool insights, bool focus = true)
    {
        GeneratorPhotoHost& on = host(insights, ThemeMode::light, focus);
        RoutePhoto* photo = showPhoto(on, std::move(content));
        // An EXPECT, because a fatal ASSERT can only be used in a function that returns void.
        EXPECT_EQ(photo->phase(), RoutePhoto::Phase::shown);
        return photo->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
    // The photo's own grey as the page shows it bare.
    QColor bareGrey()
    {
        // The default QColor is invalid, which marks the grey as not measured yet. The first call
        // shows a plain page of its own and the later ones reuse the result.
        if (!bare_.isValid()) bare_ = pictureOf(probeContent(PhotoView::plain), false).pixelColor(kBare);
        return bare_;
    }
    // The grey under a black veil of the given strength: a channel of 128 becomes 64 at 0.5 and 32
    // at 0.75.
    QColor dimmed(double dim)
    {
        const QColor g = bareGrey();
        return QColor::fromRgbF(g.redF() * (1 - dim), g.greenF() * (1 - dim), g.blueF() * (1 - dim));
    }

    QString url = serve(QStringLiteral("grey.jpg"), grey(400, 300));
    QColor bare_;
};

TEST_F(RoutePhotoTest, the_plain_view_shows_the_bare_photo)
{
    const QImage image = pictureOf(probeContent(PhotoView::plain), true);
    EXPECT_TRUE(nearColour(bareGrey().rgb(), QColor(128, 128, 128), 4));
    // An empty rectangle counts over the whole picture, so this demands that each pixel is the
    // bare grey.
    EXPECT_EQ(countColour(image, bareGrey(), {}, 4), image.width() * image.height()) << "no markers, dyno, dimming or band";
}

TEST_F(RoutePhotoTest, the_route_view_dims_nothing_and_hides_the_band_even_with_insights)
{
    const QImage image = pictureOf(probeContent(PhotoView::route), true);
    EXPECT_TRUE(nearColour(image.pixel(kBare), bareGrey(), 4));
    EXPECT_TRUE(nearColour(image.pixel(kInBand), bareGrey(), 4)) << "no band";
    EXPECT_FALSE(nearColour(image.pixel(kHold), bareGrey(), 10)) << "the hold is marked";
    EXPECT_GT(countColour(image, Qt::white, kDynoColumn, 40), 20) << "the dyno is the white hint";
    // Pink belongs to the detailed dyno, so its absence from the whole picture shows that the
    // route view keeps to the simple hint.
    EXPECT_EQ(countColour(image, dynoLook::handPink, {}, 40), 0);
}

TEST_F(RoutePhotoTest, insights_in_a_dim_view_show_the_band_and_the_detailed_dyno)
{
    const QImage image = pictureOf(probeContent(PhotoView::dim50), true);
    const QColor inBand = image.pixelColor(kInBand);
    // The layers in the order they are painted: the photo dimmed by half, then the band's blue at
    // its fill opacity on top.
    const QColor expected = over(withOpacity(routeBandLook::blue, routeBandLook::bandFillOpacity), dimmed(0.5));
    EXPECT_TRUE(nearColour(inBand.rgb(), expected, 4)) << inBand.name().toStdString() << " " << expected.name().toStdString();
    const QColor inArea = image.pixelColor(kInUsedArea);
    // Compares the red of two places under the same band, so the difference comes from the foot
    // area and not from the blue or the veil.
    EXPECT_GT(inArea.red(), inBand.red() + 15) << "the used foot area is orange under the band";
    EXPECT_GT(countColour(image, dynoLook::handPink, kLaunchRing, 40), 5) << "the launch is ringed in pink";
    EXPECT_GT(countColour(image, dynoLook::footCyan, kFootRing, 40), 5) << "the foot is ringed in cyan";
    // The detailed dyno replaces the white hint; if both were drawn, the hint's line would show in
    // this strip.
    EXPECT_EQ(countColour(image, Qt::white, kDynoColumn, 30), 0) << "no hint";
}

TEST_F(RoutePhotoTest, a_dim_view_without_insights_keeps_the_hint_and_no_band)
{
    // Focus is off as well, so the veil is even and both probes must have the same dimmed grey.
    const QImage image = pictureOf(probeContent(PhotoView::dim75), false, false);
    EXPECT_TRUE(nearColour(image.pixel(kInBand), dimmed(0.75), 4));
    EXPECT_TRUE(nearColour(image.pixel(kBare), dimmed(0.75), 4));
    EXPECT_GT(countColour(image, Qt::white, kDynoColumn, 40), 20);
    EXPECT_EQ(countColour(image, dynoLook::handPink, {}, 40), 0);
}

TEST_F(RoutePhotoTest, focus_dim_without_points_falls_back_to_an_even_veil)
{
    RoutePhotoContent content = probeContent(PhotoView::dim50, false);
    // Dyno and band go too, so nothing but the veil can change a pixel and the whole picture can
    // be compared with one colour.
    content.dyno.reset();
    content.band.reset();
    GeneratorPhotoHost& on = host(false, ThemeMode::light, true);
    RoutePhoto* photo = showPhoto(on, content);
    // The focus switch is on, but without holds there is nothing to open the veil around, so the
    // layer stays off.
    EXPECT_FALSE(photo->layers().focusDim);
    EXPECT_FALSE(photo->layers().holds);
    const QImage image = photo->grab().toImage();
    EXPECT_EQ(countColour(image, dimmed(0.5), {}, 4), image.width() * image.height());

    // With its holds the veil opens around them and the markers grow.
    photo->setContent(probeContent(PhotoView::dim50));
    EXPECT_TRUE(photo->layers().focusDim);
    EXPECT_EQ(photo->layers().holdGrow(), 1.35);
    // The switch is changed on the page's shared look and not on the photo. The events must be
    // drained before the photo's layers are read.
    on.look().setFocus(false);
    drainEvents();
    EXPECT_FALSE(photo->layers().focusDim);
    EXPECT_EQ(photo->layers().holdGrow(), 1.0);
}

TEST_F(RoutePhotoTest, a_dyno_shorter_than_four_pixels_draws_no_hint)
{
    struct HintCase {
        double rise;  // of the jump, in photo heights (300 px)
        bool drawn;
    };
    // On a photo 300 pixels high the rises are 3, 0 and 15 pixels. The zero case has launch and
    // landing on the same spot, where a line has no direction to draw.
    for (const HintCase c : {HintCase{0.01, false}, HintCase{0.0, false}, HintCase{0.05, true}}) {
        RoutePhotoContent content = probeContent(PhotoView::route, false);
        content.band.reset();
        content.dyno->from = QPointF(0.5, 0.5);
        content.dyno->to = QPointF(0.5, 0.5 - c.rise);
        const QImage image = pictureOf(content, false);
        // Holds and band are gone, so a picture that is bare throughout means that no hint was
        // drawn. The comparison with !c.drawn checks both outcomes in one line.
        EXPECT_EQ(countColour(image, bareGrey(), {}, 4) == image.width() * image.height(), !c.drawn) << c.rise;
    }
}

TEST_F(RoutePhotoTest, the_layers_follow_the_view_the_focus_switch_and_the_insights)
{
    struct LayerCase {
        PhotoView view;
        bool points;
        bool focus;
        bool insights;
        RoutePhotoLayers expected;
    };
    // Fields left out keep the defaults of RoutePhotoLayers. The rows show the conditions apart:
    // no insights means no band, no focus means no focus dimming, and no points means neither
    // holds nor focus dimming, even with focus on.
    const QList<LayerCase> cases{
        {PhotoView::plain, true, true, true, {.dim = 0}},
        {PhotoView::route, true, true, true, {.dim = 0, .holds = true, .dyno = true}},
        {PhotoView::dim25, true, true, false, {.dim = 0.25, .focusDim = true, .holds = true, .dyno = true}},
        {PhotoView::dim50, true, false, true, {.dim = 0.5, .band = true, .holds = true, .dyno = true, .detailedDyno = true}},
        {PhotoView::dim75, false, true, true, {.dim = 0.75, .band = true, .dyno = true, .detailedDyno = true}},
    };
    for (const LayerCase& c : cases) {
        EXPECT_EQ(RoutePhotoLayers::of(probeContent(c.view, c.points), c.focus, c.insights), c.expected) << photoViewName(c.view).toStdString();
    }
    // View and insights alone are not enough: without a band or a dyno in the content the layer
    // stays off, so the painting has no missing data to deal with.
    RoutePhotoContent bandless = probeContent(PhotoView::dim50);
    bandless.band.reset();
    bandless.dyno.reset();
    EXPECT_FALSE(RoutePhotoLayers::of(bandless, false, true).band);
    EXPECT_FALSE(RoutePhotoLayers::of(bandless, false, true).dyno);
}

TEST_F(RoutePhotoTest, a_photo_that_cannot_be_loaded_shows_the_broken_image_glyph_on_black)
{
    RoutePhotoContent content;
    // Nothing is served under this name, so the load must end in the failed phase.
    content.photoUrl = server_.urlOf(QStringLiteral("missing.jpg"));
    GeneratorPhotoHost& on = host();
    RoutePhoto* photo = showPhoto(on, content);
    EXPECT_EQ(photo->phase(), RoutePhoto::Phase::failed);
    const QImage image = photo->grab().toImage();
    EXPECT_TRUE(nearColour(image.pixel(5, 5), Qt::black, 2));
    // White at 0.54 over black gives about 138 per channel. The rectangle is the 40 pixel square
    // around the page's middle at (200, 150).
    EXPECT_GT(countColour(image, over(withOpacity(Qt::white, 0.54), Qt::black), QRect(180, 130, 40, 40), 12), 10);
}

TEST_F(RoutePhotoTest, a_new_photo_address_loads_the_other_photo)
{
    GeneratorPhotoHost& on = host();
    RoutePhoto* photo = showPhoto(on, probeContent(PhotoView::plain));
    const QString dark = serve(QStringLiteral("dark.jpg"), grey(400, 300, 40));
    // Starts from the content the photo already has, so the address is the one thing that changes.
    RoutePhotoContent content = photo->content();
    content.photoUrl = dark;
    photo->setContent(content);
    ASSERT_TRUE(runUntil([photo] { return photo->phase() == RoutePhoto::Phase::shown; }, 20000));
    // The drawing may still be under way on a worker once the photo counts as shown, so the
    // workers are drained before the pixels are read.
    drainEventsAndWorkers();
    EXPECT_TRUE(nearColour(photo->grab().toImage().pixel(kBare), QColor(40, 40, 40), 6));
    EXPECT_TRUE(photo->testAttribute(Qt::WA_TransparentForMouseEvents)) << "presses go to the views that hold it";
}

TEST_F(RoutePhotoTest, a_new_view_shows_the_former_drawing_until_its_own_is_drawn)
{
    GeneratorPhotoHost& on = host(false);
    RoutePhoto* photo = showPhoto(on, probeContent(PhotoView::route));
    // Paints at once, so there is a finished drawing to fall back on when the view changes.
    photo->repaint();
    EXPECT_TRUE(photo->drawn());
    const QColor before = photo->grab().toImage().pixelColor(kBare);

    photo->setContent(probeContent(PhotoView::dim75));
    // Grabbed before any events run, so the new drawing cannot have arrived yet. Draining here
    // would hide the state under test.
    const QImage interim = photo->grab().toImage();
    EXPECT_FALSE(photo->drawn());
    EXPECT_TRUE(nearColour(interim.pixel(kBare), before, 2)) << "the route view's drawing stays a moment";

    drainEventsAndWorkers();
    const QImage done = photo->grab().toImage();
    EXPECT_TRUE(photo->drawn());
    EXPECT_TRUE(nearColour(done.pixel(kBare), dimmed(0.75), 4));
}

TEST_F(RoutePhotoTest, a_page_blown_up_past_the_kept_drawings_size_is_drawn_at_once)
{
    GeneratorPhotoHost& on = host(false);
    RoutePhoto* photo = showPhoto(on, probeContent(PhotoView::dim50, false));
    // Far larger than the 400 × 300 of the other tests. Only the events are drained afterwards,
    // not the workers, so drawn() below must hold without waiting for one.
    on.root->resize(4200, 4100);
    drainEvents();
    // A small piece near the far corner is enough and avoids grabbing the whole page. Its middle
    // is page pixel (4050, 3950), where only the veil lies over the photo.
    const QImage corner = photo->grab(QRect(4000, 3900, 100, 100)).toImage();
    EXPECT_TRUE(photo->drawn());
    EXPECT_TRUE(nearColour(corner.pixel(50, 50), dimmed(0.5), 4));
}

// The moves are compared by value: two separately built but equal dynos need no repaint, while a
// changed flag or landing does.
TEST(DynoPainterTest, it_repaints_for_another_move_or_flag)
{
    const DynoPainter plain(probeDyno(), false, QStringLiteral("DYNO"));
    EXPECT_FALSE(plain.shouldRepaint(DynoPainter(probeDyno(), false, QStringLiteral("DYNO"))));
    EXPECT_TRUE(plain.shouldRepaint(DynoPainter(probeDyno(), true, QStringLiteral("DYNO"))));
    DynoInfo moved = probeDyno();
    moved.to = QPointF(0.4, 0.2);
    EXPECT_TRUE(plain.shouldRepaint(DynoPainter(moved, false, QStringLiteral("DYNO"))));
}

TEST(DynoPainterTest, two_feet_join_the_first_foot_to_the_launch_in_faint_cyan)
{
    DynoInfo dyno = probeDyno();
    dyno.footPoints = {QPointF(0.1, 0.9), QPointF(0.5, 0.9)};
    QImage canvas(400, 300, QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        // The label is empty, so no text can fall into the probe. The painter's own block ends the
        // painting before the canvas is read.
        DynoPainter(dyno, true, QString()).paint(painter, QSizeF(400, 300));
    }
    // Half way from the first foot (40, 270) to the launch (120, 240).
    const QColor faint = over(withOpacity(dynoLook::footCyan, dynoLook::footLineOpacity), Qt::black);
    EXPECT_GT(countColour(canvas, faint, QRect(76, 250, 8, 10), 40), 0);
    // The first foot stays where it was, so the line's absence below is due to the missing second
    // foot alone.
    dyno.footPoints = {QPointF(0.1, 0.9)};
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        DynoPainter(dyno, true, QString()).paint(painter, QSizeF(400, 300));
    }
    EXPECT_EQ(countColour(canvas, faint, QRect(76, 250, 8, 10), 40), 0);
}

// The band is compared by pointer: a copy with equal content counts as another band. A changed
// band must therefore come as a new object to be painted, which fits its being held as const.
TEST(RouteBandPainterTest, it_repaints_for_another_band_object_only)
{
    const RouteBandPtr band = probeBand();
    const RouteBandPainter painter(band);
    EXPECT_FALSE(painter.shouldRepaint(RouteBandPainter(band)));
    EXPECT_TRUE(painter.shouldRepaint(RouteBandPainter(std::make_shared<const RouteBand>(*band))));
}

TEST(RouteBandPainterTest, the_guide_line_is_opaque_blue_over_the_band)
{
    QImage canvas(400, 300, QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        RouteBandPainter(probeBand()).paint(painter, QSizeF(400, 300));
    }
    // The centre line runs at 0.75 × 400 = 300. The second probe, 30 pixels to its right, meets
    // only the band's fill.
    EXPECT_TRUE(nearColour(canvas.pixel(300, 150), routeBandLook::blue, 3));
    EXPECT_TRUE(nearColour(canvas.pixel(330, 100), over(withOpacity(routeBandLook::blue, 0.2), Qt::black), 3));
    // The unused areas: a faint white outline only.
    RouteBand unused = *probeBand();
    unused.areas.first().used = false;
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        RouteBandPainter(std::make_shared<const RouteBand>(unused)).paint(painter, QSizeF(400, 300));
    }
    // The middle of the unused area has the same colour as the rest of the band, so the orange
    // fill depends on the flag.
    EXPECT_TRUE(nearColour(canvas.pixel(kInUsedArea), over(withOpacity(routeBandLook::blue, 0.2), Qt::black), 3));
}

}  // namespace
}  // namespace vrex::testing
