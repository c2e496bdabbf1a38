// The template overlay painted into images and probed at pixels per step; the photo mapping's round
// trip; the step names, lengths and angles in English and another language.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/AppStrings.h"
#include "features/generator/presentation/editor/PhotoMapping.h"
#include "features/generator/presentation/editor/TemplateStep.h"
#include "features/generator/presentation/editor/paint/TemplateOverlayPainter.h"
#include "tests/support/Pictures.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace vrex::testing {
namespace {

namespace look = templateOverlayLook;

// The three channels are equal, so a coloured overlay shows up as a difference between channels
// and a white or dark one as a change of brightness. Comparisons below use the literal 128, so
// changing this grey means changing those limits too.
const QColor kPhotoGrey(128, 128, 128);
constexpr QSize kCanvas(400, 300);

std::shared_ptr<const l10n::AppLocalizations> englishTexts() { return l10n::lookupAppLocalizations(l10n::Locale(u"en")); }

// Fills in a photo URL only when none is set, because the overlay draws nothing without one.
// QString::clear() leaves a null string, so a test that wants no photo has to build the
// WallTemplate itself; this helper would put the URL back.
WallTemplate overlayTemplate(WallTemplateData data = {})
{
    if (data.photoUrl.isNull()) data.photoUrl = QStringLiteral("https://photos.example/wall.jpg");
    return WallTemplate(std::move(data));
}

// The photo's rectangle is the whole canvas. With the identity transform a normalised point
// therefore lands at x × 400, y × 300: (0.2, 0.3) becomes (80, 90). The probe positions in the
// tests rest on this.
TemplateOverlayPainter::Inputs overlayInputs(WallTemplate wallTemplate, TemplateStep step, QTransform transform = {})
{
    TemplateOverlayPainter::Inputs in;
    in.wallTemplate = std::move(wallTemplate);
    in.step = step;
    in.mapping = PhotoMapping(transform, QRectF(QPointF(0, 0), QSizeF(kCanvas)));
    in.l10n = englishTexts();
    return in;
}

// The overlay over a plain grey photo filling the canvas.
QImage paintOverlay(const TemplateOverlayPainter::Inputs& in, const QString& picture = {})
{
    QImage image(kCanvas, QImage::Format_ARGB32);
    image.fill(kPhotoGrey);
    QPainter painter(&image);
    TemplateOverlayPainter(in).paint(painter, QSizeF(kCanvas));
    // Painting ends before the image is saved or returned, as the painter would otherwise stay
    // active on it until the scope closes.
    painter.end();
    if (!picture.isEmpty()) keepPicture(image, picture);
    return image;
}

// Same size, format and fill as the start of paintOverlay, so comparing the two with == proves
// that not a single pixel was painted.
QImage greyPhoto()
{
    QImage image(kCanvas, QImage::Format_ARGB32);
    image.fill(kPhotoGrey);
    return image;
}

TemplateHold holdAt(double x, double y, HoldGrip grip = HoldGrip::medium, int r = 1)
{
    return TemplateHold{.x = x, .y = y, .grip = grip, .r = r, .outline = std::nullopt};
}

// A template with something on every layer: holds of each grip, one outlined, drawn zone lines.
WallTemplate busyTemplate()
{
    WallTemplateData data;
    data.holds = {holdAt(0.2, 0.3, HoldGrip::easy), holdAt(0.5, 0.5, HoldGrip::medium), holdAt(0.8, 0.7, HoldGrip::hard)};
    TemplateHold outlined = holdAt(0.4, 0.8);
    // Outlines are flat lists of x, y pairs. This one is a square of 0.06 round (0.4, 0.8), which
    // is 24 by 18 pixels on the canvas.
    outlined.outline = QList<double>{0.37, 0.77, 0.43, 0.77, 0.43, 0.83, 0.37, 0.83};
    data.holds.append(outlined);
    return overlayTemplate(data);
}

QColor pixelAt(const QImage& image, QPointF at) { return image.pixelColor(at.toPoint()); }

// Compares red with green and green with blue, not red with blue, so those two may differ by twice
// the tolerance: with 3, the colour (128, 131, 134) still passes. Brightness plays no part.
bool neutral(const QColor& c, int tolerance = 3)
{
    return std::abs(c.red() - c.green()) <= tolerance && std::abs(c.green() - c.blue()) <= tolerance;
}

// AppStrings is shared by the whole process, so the language is set before each test of this
// fixture and cleared after it. Otherwise a test's text would depend on what ran before.
class TemplateOverlayTest : public ::testing::Test {
protected:
    void SetUp() override { AppStrings::update(l10n::Locale(u"en"), l10n::Locale(u"en")); }
    void TearDown() override { AppStrings::update(std::nullopt); }
};

TEST_F(TemplateOverlayTest, keptLooksOfTracedHoldsDrawWhatStrokingDrawsAndFollowTheirOutlines)
{
    // Traced holds of each grip, at a zoom with a fractional pan.
    WallTemplateData data;
    // Six centres from x = 0.15 to 0.80, with the three grips twice over. Under the zoom below
    // they land between 37.75 and 375.75 px across, so all six shapes are on the canvas and the
    // count of 6 can be expected.
    for (int i = 0; i < 6; ++i) {
        const double x = 0.15 + 0.13 * i;
        TemplateHold hold = holdAt(x, 0.5, static_cast<HoldGrip>(i % 3));
        hold.outline = QList<double>{x - 0.04, 0.45, x + 0.03, 0.44, x + 0.04, 0.55, x - 0.03, 0.56};
        data.holds.append(hold);
    }
    const WallTemplate traced = overlayTemplate(data);
    QTransform zoomed;
    // QTransform applies the later call to a point first: the scale, then the shift. The pan
    // therefore stays in screen pixels, giving x × 400 × 1.3 − 40.25, and its fraction tests looks
    // that do not start on a whole pixel.
    zoomed.translate(-40.25, -30.5);
    zoomed.scale(1.3, 1.3);
    for (const TemplateStep step : {TemplateStep::holds, TemplateStep::easyHolds, TemplateStep::zones}) {
        const QImage stroked = paintOverlay(overlayInputs(traced, step, zoomed));
        TemplateOverlayPainter::Inputs kept = overlayInputs(traced, step, zoomed);
        // A fresh store for this step. The first painting fills it and the second finds its looks
        // there, so an equal result shows that reuse changes neither place nor colour.
        kept.outlineSprites = std::make_shared<TemplateOutlineSprites>();
        const QImage first = paintOverlay(kept);
        const QImage again = paintOverlay(kept);
        EXPECT_EQ(kept.outlineSprites->size(), 6) << "one look a traced hold, step " << stepIndex(step);
        EXPECT_EQ(first, again) << "a kept look is drawn where it was made";
        int differing = 0;
        for (int y = 0; y < kCanvas.height(); ++y) {
            // Counts the pixels that are off by more than the colour tolerance of 40. Edges may be
            // smoothed differently when drawn from a kept look, so up to 39 of the 120,000 pixels
            // may differ.
            for (int x = 0; x < kCanvas.width(); ++x) differing += !nearColour(first.pixel(x, y), stroked.pixelColor(x, y), 40);
        }
        EXPECT_LT(differing, 40) << "the kept looks show the strokes, step " << stepIndex(step);
    }

    // A moved hold gets a new look, and the old one goes once a frame no longer uses it.
    TemplateOverlayPainter::Inputs in = overlayInputs(traced, TemplateStep::holds, zoomed);
    in.outlineSprites = std::make_shared<TemplateOutlineSprites>();
    paintOverlay(in);
    QList<TemplateHold> holds = traced.holds();
    // Hold 2 moves from (0.41, 0.5) to (0.5, 0.3) with only its centre given. The probes below
    // read the inside of the shape at both places, so they need the outline to travel with the
    // centre.
    holds[2] = holds[2].copyWith({.x = 0.5, .y = 0.3});
    WallTemplateChanges changes;
    changes.holds = holds;
    in.wallTemplate = traced.copyWith(changes);
    const QImage moved = paintOverlay(in);
    // The store is shared by both frames. The moved hold adds a seventh look, so 6 is reached only
    // if the one for its old place has been dropped.
    EXPECT_EQ(in.outlineSprites->size(), 6);
    EXPECT_FALSE(neutral(pixelAt(moved, in.mapping.toScreen(0.5, 0.3)))) << "the hold shows where it went";
    // The neighbouring shapes end at x = 0.32 and begin at x = 0.50, so nothing else can colour
    // the old centre at 0.41.
    EXPECT_TRUE(neutral(pixelAt(moved, in.mapping.toScreen(traced.holds()[2].x, 0.5)))) << "and not where it was";
}

TEST_F(TemplateOverlayTest, aTemplateWithoutPhotoDrawsNothingOnAnyStep)
{
    for (const TemplateStep step : allTemplateSteps) {
        TemplateOverlayPainter::Inputs in = overlayInputs(busyTemplate(), step);
        WallTemplateData data = in.wallTemplate.data();
        data.photoUrl.clear();
        in.wallTemplate = WallTemplate(data);
        // A stroke is set as well, so the comparison also covers the lasso: without a photo even a
        // line of three points must leave the grey untouched.
        in.stroke = QList<double>{0.1, 0.1, 0.5, 0.5, 0.9, 0.2};
        EXPECT_EQ(paintOverlay(in), greyPhoto()) << "step " << stepIndex(step);
    }
    // The info and photo steps draw nothing even with a photo.
    for (const TemplateStep step : {TemplateStep::info, TemplateStep::photo}) {
        EXPECT_EQ(paintOverlay(overlayInputs(busyTemplate(), step)), greyPhoto()) << "step " << stepIndex(step);
    }
}

TEST_F(TemplateOverlayTest, hiddenHoldsLeaveOnlyTheLassoOnTheHoldSteps)
{
    for (const TemplateStep step : {TemplateStep::holds, TemplateStep::easyHolds, TemplateStep::hardHolds}) {
        TemplateOverlayPainter::Inputs in = overlayInputs(busyTemplate(), step);
        // Checks first that these inputs do paint something. Without it, the equality after hiding
        // would also pass for an overlay that never draws holds at all.
        EXPECT_NE(paintOverlay(in), greyPhoto()) << "holds are drawn while shown, step " << stepIndex(step);
        in.hideHolds = true;
        EXPECT_EQ(paintOverlay(in), greyPhoto()) << "step " << stepIndex(step);
        in.stroke = QList<double>{0.1, 0.1, 0.3, 0.1};
        const QImage withStroke = paintOverlay(in);
        // The stroke runs from (40, 30) to (120, 30), and this is its middle. The second probe is
        // the centre of the medium hold, where a tolerance of 0 demands the bare photo.
        EXPECT_TRUE(nearColour(withStroke.pixel(80, 30), look::lasso, 4)) << "step " << stepIndex(step);
        EXPECT_TRUE(nearColour(withStroke.pixel(200, 150), kPhotoGrey, 0)) << "the holds stay hidden";
    }
}

TEST_F(TemplateOverlayTest, aStrokeOfOnePointDrawsNothingAndTwoDrawTheLineWithItsClosingChord)
{
    TemplateOverlayPainter::Inputs in = overlayInputs(overlayTemplate(), TemplateStep::holds);
    in.stroke = QList<double>{0.5, 0.5};
    EXPECT_EQ(paintOverlay(in), greyPhoto());
    // The line runs along y = 150 from x = 40 to 360, and its closing chord lies on top of it.
    // Half of 2.6 px is 1.3, so the probe 2 px above is outside the line and sees the shadow,
    // while 10 px above even the shadow has ended.
    in.stroke = QList<double>{0.1, 0.5, 0.9, 0.5};
    const QImage line = paintOverlay(in);
    EXPECT_TRUE(nearColour(line.pixel(200, 150), look::lasso, 4));
    // The shadow under the 2.6 px line shows beside it, darker than the photo.
    EXPECT_LT(qGray(line.pixel(200, 148)), 128);
    EXPECT_TRUE(nearColour(line.pixel(200, 140), kPhotoGrey, 0));
    // Three points: the chord from the last back to the first is drawn thin in the lasso colour.
    in.stroke = QList<double>{0.1, 0.2, 0.5, 0.8, 0.9, 0.2};
    const QImage open = paintOverlay(in, QStringLiteral("overlay-lasso"));
    // The points are (40, 60), (200, 240) and (360, 60), so the chord runs along y = 60 and its
    // middle is far from both drawn legs. Only a lead of blue over red is asked for, since a thin
    // line need not reach the full lasso colour.
    const QColor chord = pixelAt(open, QPointF(200, 60));
    EXPECT_GT(chord.blue(), chord.red() + 40) << "the closing chord at the top";
}

TEST_F(TemplateOverlayTest, gripStepsDimEveryHoldOfAnotherGrip)
{
    struct Case {
        TemplateStep step;
        QPointF kept;     // the ring of the hold of the step's grip
        QColor keptColour;
        QPointF dimmed;   // and of a hold of another grip
    };
    // Rings of r = 1 dots lie 9 px right of the centres.
    const Case cases[] = {
        {TemplateStep::easyHolds, QPointF(0.2 * 400 + 9, 0.3 * 300), look::easy, QPointF(0.8 * 400 + 9, 0.7 * 300)},
        {TemplateStep::hardHolds, QPointF(0.8 * 400 + 9, 0.7 * 300), look::hard, QPointF(0.2 * 400 + 9, 0.3 * 300)},
    };
    for (const Case& c : cases) {
        const QImage image = paintOverlay(overlayInputs(busyTemplate(), c.step),
                                          QStringLiteral("overlay-grip-%1").arg(stepIndex(c.step)));
        EXPECT_TRUE(nearColour(image.pixel(c.kept.toPoint()), c.keptColour, 6)) << "step " << stepIndex(c.step);
        const QColor dimmed = pixelAt(image, c.dimmed);
        // A neutral ring shows that the grip's own colour is gone, and the two limits that follow
        // keep it between the photo's 128 and 170: visible, yet clearly weaker than a kept ring.
        EXPECT_TRUE(neutral(dimmed, 2)) << "a faint white ring, step " << stepIndex(c.step);
        EXPECT_GT(dimmed.red(), 128) << "lighter than the photo";
        EXPECT_LT(dimmed.red(), 170) << "but faint";
        // The medium hold is dimmed too.
        EXPECT_TRUE(neutral(pixelAt(image, QPointF(0.5 * 400 + 9, 0.5 * 300)), 2));
    }
}

TEST_F(TemplateOverlayTest, holdsTakeTheirStepsColour)
{
    // Placing: every hold in the lasso blue; sections and reach: faint grip colours; zones: by zone.
    WallTemplateData data;
    // The first two holds share a grip, so a difference between them can come only from their
    // zone. With the default lines, 0.95 lies below the feet line at 0.84 and the start band's
    // lower edge at 0.9, 0.1 lies above the top line at 0.2, and 0.5 is in none of the zones.
    data.holds = {holdAt(0.5, 0.95, HoldGrip::easy), holdAt(0.5, 0.1, HoldGrip::easy), holdAt(0.5, 0.5, HoldGrip::hard)};
    const WallTemplate t = overlayTemplate(data);
    const auto ring = [](double x, double y) { return QPointF(x * 400 + 9, y * 300); };

    const QImage placing = paintOverlay(overlayInputs(t, TemplateStep::holds));
    EXPECT_TRUE(nearColour(placing.pixel(ring(0.5, 0.5).toPoint()), look::lasso, 6));

    const QImage zones = paintOverlay(overlayInputs(t, TemplateStep::zones), QStringLiteral("overlay-zones"));
    const QColor feetHold = pixelAt(zones, ring(0.5, 0.95));
    const QColor topHold = pixelAt(zones, ring(0.5, 0.1));
    const QColor middleHold = pixelAt(zones, ring(0.5, 0.5));
    EXPECT_TRUE(neutral(feetHold, 30)) << "grey-blue feet colour, not the easy green";
    EXPECT_GT(feetHold.blue(), feetHold.red());
    EXPECT_GT(topHold.red(), topHold.blue() + 40) << "amber in the top zone";
    EXPECT_GT(middleHold.red(), middleHold.green() + 20) << "the hard red outside the zones";

    // Faint on the sections step: the ring is a blend, not the full colour.
    const QImage faint = paintOverlay(overlayInputs(t, TemplateStep::sections));
    const QColor faintHard = pixelAt(faint, ring(0.5, 0.5));
    // Both checks are needed: the first rules out the full hard colour, the second rules out a
    // neutral ring like that of a dimmed hold, leaving a weakened red.
    EXPECT_FALSE(nearColour(faintHard.rgb(), look::hard, 20));
    EXPECT_GT(faintHard.red(), faintHard.green() + 20);
}

TEST_F(TemplateOverlayTest, dotSizesAreClampedAndTheMovedHoldGrows)
{
    // Paints one medium dot in the middle of the canvas. `moving` is an index into the holds, so 0
    // names this dot and no value means that none is being moved.
    const auto image = [](int r, std::optional<int> moving = std::nullopt) {
        WallTemplateData data;
        data.holds = {holdAt(0.5, 0.5, HoldGrip::medium, r)};
        TemplateOverlayPainter::Inputs in = overlayInputs(overlayTemplate(data), TemplateStep::holds);
        in.movingHold = moving;
        return paintOverlay(in);
    };
    struct Case {
        int r;
        int same;
    };
    // Sizes outside 0 to 2 must give exactly the picture of the nearest allowed size: −3 looks
    // like 0, while 7 and 100 look like 2. Comparing whole images covers ring, fill and shadow at
    // once.
    for (const Case c : {Case{-3, 0}, Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{7, 2}, Case{100, 2}}) {
        EXPECT_EQ(image(c.r), image(c.same)) << "r " << c.r;
    }
    // The ring's radius: 9 × 0.7, 1.0, 1.6 canvas pixels.
    const double radii[] = {6.3, 9, 14.4};
    for (int r = 0; r <= 2; ++r) {
        const QImage dot = image(r);
        // toPoint rounds to the nearest pixel, so 206.3 is read at 206 and 214.4 at 214. The
        // tolerance of 12 allows for a ring that covers its pixel only partly.
        EXPECT_TRUE(nearColour(dot.pixel(QPointF(200 + radii[r], 150).toPoint()), look::lasso, 12)) << "r " << r;
    }
    const QImage moved = image(1, 0);
    // 9 × 1.45 = 13.05, so the grown ring crosses x = 213. The last check of this test reads the
    // same pixel with the dot at rest, where the ring at 209 must not reach it.
    EXPECT_TRUE(nearColour(moved.pixel(200 + 13, 150), look::lasso, 12)) << "1.45 times larger";
    EXPECT_GT(qGray(moved.pixel(200, 150 + 3)), qGray(image(1).pixel(200, 150 + 3)) + 30) << "the white cross";
    EXPECT_FALSE(nearColour(image(1).pixel(200 + 13, 150), look::lasso, 40));
}

TEST_F(TemplateOverlayTest, anOutlineOfTwoPointsDrawsNothingAndOfFourItsShape)
{
    WallTemplateData data;
    TemplateHold two = holdAt(0.5, 0.5);
    two.outline = QList<double>{0.45, 0.45, 0.55, 0.55};
    data.holds = {two};
    // The two points lie on either side of the hold's centre, yet nothing may appear: an outline
    // too short for a shape does not fall back to the round dot either.
    EXPECT_EQ(paintOverlay(overlayInputs(overlayTemplate(data), TemplateStep::holds)), greyPhoto());

    TemplateHold square = holdAt(0.5, 0.5);
    square.outline = QList<double>{0.4, 0.4, 0.6, 0.4, 0.6, 0.6, 0.4, 0.6};
    data.holds = {square};
    const TemplateOverlayPainter::Inputs in = overlayInputs(overlayTemplate(data), TemplateStep::holds);
    const QImage shape = paintOverlay(in);
    // The curve runs through the edges' midpoints: (0.5, 0.4) is on it, the corner (0.4, 0.4) is not.
    EXPECT_TRUE(nearColour(shape.pixel(200, 120), look::lasso, 12));
    EXPECT_TRUE(nearColour(shape.pixel(160, 120), kPhotoGrey, 0));
    const QPainterPath path = TemplateOverlayPainter(in).outlinePath(*square.outline);
    EXPECT_TRUE(path.contains(QPointF(200, 150)));
    // The point is 2 px in from the corner at (160, 120) both ways, so a straight-edged square
    // would contain it. The curve cuts that corner, passing near (170, 127.5), and leaves it out.
    // The path is in canvas pixels, not in normalised values.
    EXPECT_FALSE(path.contains(QPointF(162, 122)));
    EXPECT_TRUE(TemplateOverlayPainter(in).outlinePath({0.1, 0.1, 0.2, 0.2}).isEmpty());
}

TEST_F(TemplateOverlayTest, anAbsentStartBandIsDrawnAtItsDefaultHeights)
{
    WallTemplateData defaults;
    WallTemplateData explicitLines;
    explicitLines.startLo = ZoneLine::horizontal(0.9);
    explicitLines.startHi = ZoneLine::horizontal(0.66);
    // Both cases are compared because the band is drawn differently when it is the zone being
    // edited; the default heights must hold in either state.
    for (const ZoneEdit zone : {ZoneEdit::start, ZoneEdit::feet}) {
        TemplateOverlayPainter::Inputs a = overlayInputs(overlayTemplate(defaults), TemplateStep::zones);
        TemplateOverlayPainter::Inputs b = overlayInputs(overlayTemplate(explicitLines), TemplateStep::zones);
        a.zoneEdit = b.zoneEdit = zone;
        const QImage image = paintOverlay(a);
        EXPECT_EQ(image, paintOverlay(b));
        // Green between the two lines, the photo between the start band and the top zone.
        const QColor band = image.pixelColor(390, int(0.75 * 300));
        EXPECT_GT(band.green(), band.red() + 8);
        EXPECT_TRUE(nearColour(image.pixel(390, int(0.5 * 300)), kPhotoGrey, 0));
    }
    // The selected band is filled more strongly.
    TemplateOverlayPainter::Inputs selected = overlayInputs(overlayTemplate(defaults), TemplateStep::zones);
    TemplateOverlayPainter::Inputs other = selected;
    other.zoneEdit = ZoneEdit::feet;
    EXPECT_GT(paintOverlay(selected).pixelColor(390, 225).green() - paintOverlay(selected).pixelColor(390, 225).red(),
              paintOverlay(other).pixelColor(390, 225).green() - paintOverlay(other).pixelColor(390, 225).red());
}

TEST_F(TemplateOverlayTest, theZoneLabelIsAnchoredByItsZone)
{
    struct Case {
        const char* name;
        WallTemplateData data;
        ZoneEdit zone;
        QString text;
        QPointF anchor;
    };
    const auto l = englishTexts();
    WallTemplateData right;
    right.top = ZoneLine{.left = 0.75, .right = 0.75, .vertical = true, .toRight = true};
    WallTemplateData left;
    left.top = ZoneLine{.left = 0.25, .right = 0.25, .vertical = true, .toRight = false};
    WallTemplateData plain;
    WallTemplateData area;
    area.feetArea = QList<double>{0.2, 0.8, 0.6, 0.8, 0.6, 1.0, 0.2, 1.0};
    WallTemplateData vertical;
    // Two vertical lines at x = 0.04 and 0.3 make an upright band. Its label sits halfway between
    // them, at 0.17, and at 0.3 of the height; for a level band the roles swap, giving 0.3 of the
    // width and (0.9 + 0.66) / 2 = 0.78 of the height.
    vertical.startLo = ZoneLine{.left = 0.04, .right = 0.04, .vertical = true, .toRight = true};
    vertical.startHi = ZoneLine{.left = 0.3, .right = 0.3, .vertical = true, .toRight = true};
    const Case cases[] = {
        // Beside a vertical top line: 60 + 40 pixels to the side of its midpoint.
        {"vertical top, right", right, ZoneEdit::top, l->tedLabelTopSide(), QPointF(0.75 * 400 + 100, 150)},
        {"vertical top, left", left, ZoneEdit::top, l->tedLabelTopSide(), QPointF(0.25 * 400 - 100, 150)},
        {"horizontal top", plain, ZoneEdit::top, l->tedLabelTop(), QPointF(200, 0.2 * 300 - 40)},
        {"feet line", plain, ZoneEdit::feet, l->tedLabelFeet(), QPointF(200, 0.84 * 300 + 40)},
        {"default start band", plain, ZoneEdit::start, l->tedLabelStart(), QPointF(0.3 * 400, 0.78 * 300)},
        {"vertical start band", vertical, ZoneEdit::start, l->tedLabelStart(), QPointF(0.17 * 400, 0.3 * 300)},
        {"feet area", area, ZoneEdit::feet, l->tedLabelFeet(), QPointF(0.4 * 400, (0.9 - 0.04) * 300)},
    };
    for (const Case& c : cases) {
        TemplateOverlayPainter::Inputs in = overlayInputs(overlayTemplate(c.data), TemplateStep::zones);
        in.zoneEdit = c.zone;
        const auto label = TemplateOverlayPainter(in).zoneLabel();
        // Stops the test when there is no label, because the lines below dereference the optional.
        ASSERT_TRUE(label) << c.name;
        EXPECT_EQ(label->text, c.text) << c.name;
        EXPECT_NEAR(label->anchor.x(), c.anchor.x(), 1e-6) << c.name;
        EXPECT_NEAR(label->anchor.y(), c.anchor.y(), 1e-6) << c.name;
    }
    // The pill is drawn there in the top zone's label colour.
    TemplateOverlayPainter::Inputs in = overlayInputs(overlayTemplate(left), TemplateStep::zones);
    in.zoneEdit = ZoneEdit::top;
    const QImage image = paintOverlay(in, QStringLiteral("overlay-top-label"));
    // The anchor for this line is x = 0.25 × 400 − 100 = 0, y = 150, on the canvas's left edge, so
    // the colour is looked for in a strip 60 px wide starting there.
    EXPECT_TRUE(showsColour(image, QColor(0x8A, 0x60, 0x00), QRect(0, 135, 60, 30), 12));
}

TEST_F(TemplateOverlayTest, sectionLabelsStayInsideAPannedCanvas)
{
    // Panned 200 px to the left: the photo's left edge lies off the canvas.
    const QTransform panned = QTransform::fromTranslate(-200, 0);
    const QImage image = paintOverlay(overlayInputs(overlayTemplate(), TemplateStep::sections, panned),
                                      QStringLiteral("overlay-sections-panned"));
    // The label of the one section (between 0.93 and 0.07, its middle at 0.5) starts 8 px in:
    // its fill at 10 px, the photo (under the section's faint white band) left of it.
    const QColor fill = image.pixelColor(10, 150);
    EXPECT_LT(fill.red(), 70);
    EXPECT_TRUE(neutral(fill));
    EXPECT_GT(image.pixelColor(4, 150).red(), 128);
    // Floor and ceiling are hatched: dark under the lowest boundary, crossed by light lines (the
    // photo ends at 200 px).
    int light = 0;
    int dark = 0;
    // Row 296 is below the floor boundary at 0.93 × 300 = 279. Starting at x = 100 skips the left
    // part of the photo, and 100 samples cross several hatch lines. Greys from 100 to 110 count as
    // neither, so smoothed edges do not blur the two totals.
    for (int x = 100; x < 200; ++x) {
        const int g = qGray(image.pixel(x, 296));
        if (g > 110) ++light;
        if (g < 100) ++dark;
    }
    EXPECT_GT(light, 5);
    EXPECT_GT(dark, 60);
    EXPECT_TRUE(nearColour(image.pixel(300, 296), kPhotoGrey, 0)) << "nothing beyond the photo";
}

TEST_F(TemplateOverlayTest, theFloorAndCeilingWordsAreTheSameInEveryLanguage)
{
    // Cuts out two strips 120 by 15 pixels: rows 285 to 299, under the floor boundary at 279, and
    // rows 0 to 14, over the ceiling boundary at 21. Labels between the boundaries are left out,
    // since their text may change with the language.
    const auto region = [](const char* language) {
        TemplateOverlayPainter::Inputs in = overlayInputs(overlayTemplate(), TemplateStep::sections);
        in.l10n = l10n::lookupAppLocalizations(l10n::Locale(QString::fromLatin1(language)));
        // Below the floor's line and above the ceiling's: the two small pills.
        const QImage image = paintOverlay(in);
        return std::pair(image.copy(0, 285, 120, 15), image.copy(0, 0, 120, 15));
    };
    const auto english = region("en");
    for (const char* language : {"sk", "cs", "pl", "ru"}) {
        EXPECT_EQ(region(language), english) << language;
    }
}

TEST_F(TemplateOverlayTest, theReachCircleFollowsTheZoom)
{
    WallTemplateData data;
    data.reach = ReachCircle{.x = 0.25, .y = 0.25, .r = 0.1};
    // At zoom 2 the radius is 0.1 × 400 × 2 = 80 px round (100, 150).
    QTransform zoom;
    zoom.scale(2, 2);
    const QImage image = paintOverlay(overlayInputs(overlayTemplate(data), TemplateStep::reach, zoom),
                                      QStringLiteral("overlay-reach"));
    // The centre maps to (0.25 × 400 × 2, 0.25 × 300 × 2) = (200, 150). The radius is measured
    // against the photo's width, so it is 80 px in both directions and the top of the ring is at y
    // = 70. The next probe, 10 px further in, shows that the circle is not filled with the ring's
    // colour.
    EXPECT_TRUE(nearColour(image.pixel(200, 150 - 80), look::reach, 12));
    EXPECT_FALSE(nearColour(image.pixel(200, 150 - 70), look::reach, 40));
    // The hands at the ends of the arms, inside the ring at the arms' height.
    const double w = std::sqrt(80.0 * 80 - 8.0 * 8);
    EXPECT_TRUE(nearColour(image.pixel(QPointF(200 - w + 1, 150 - 8).toPoint()), look::reach, 12));
}

TEST(PhotoMappingTest, toNormalizedUndoesToScreenForInvertibleTransforms)
{
    QTransform rotated;
    rotated.rotate(30);
    rotated.scale(3, 3);
    rotated.translate(-40, 12);
    const QTransform transforms[] = {
        QTransform(),
        QTransform::fromScale(2.5, 2.5) * QTransform::fromTranslate(-300, -120),
        rotated,
        QTransform(1, 0.3, 0.1, 1, 5, 7),
    };
    // The rectangle has an offset and is smaller than the canvas, so a mapping that forgot its
    // origin or size would fail. The points include (−0.2, 1.3), which must come back unchanged:
    // positions outside the photo are not clamped.
    const QRectF rect(8, 20, 384, 288);
    for (const QTransform& transform : transforms) {
        const PhotoMapping mapping(transform, rect);
        for (const QPointF p : {QPointF(0, 0), QPointF(1, 1), QPointF(0.25, 0.8), QPointF(-0.2, 1.3)}) {
            const QPointF back = mapping.toNormalized(mapping.toScreen(p));
            EXPECT_NEAR(back.x(), p.x(), 1e-9);
            EXPECT_NEAR(back.y(), p.y(), 1e-9);
        }
    }
    // A transform that cannot be inverted counts as the identity.
    const PhotoMapping flat(QTransform::fromScale(0, 0), rect);
    // A scale of 0 has no inverse, so only the rectangle counts: (200 − 8) / 384 = 0.5 and (164 −
    // 20) / 288 = 0.5.
    EXPECT_EQ(flat.toNormalized(QPointF(8 + 192, 20 + 144)), QPointF(0.5, 0.5));
    // With unequal factors the larger axis is the one reported, 3 and not 2.
    EXPECT_DOUBLE_EQ(PhotoMapping(QTransform::fromScale(2, 3), rect).scale(), 3);
}

TEST(TemplateStepTextsTest, stepNamesLengthsAndAnglesInEnglishAndAnotherLanguage)
{
    const auto en = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    const QString names[] = {"Name and place", "Photo", "Floor, ceiling, angle", "Arm span",
                             "Holds", "Feet and tops", "Easy holds", "Hard holds"};
    for (const TemplateStep step : allTemplateSteps) EXPECT_EQ(TemplateStepX::labelOf(step, *en), names[stepIndex(step)]);

    struct Length {
        double metres;
        const char* english;
        const char* other;
    };
    // One decimal is kept, with a half rounded up (2.25 gives 2.3) and a whole number still
    // showing its zero. The other languages tested here differ only in the decimal comma.
    const Length lengths[] = {{4, "4.0 m", "4,0 m"}, {2.25, "2.3 m", "2,3 m"}, {12.04, "12.0 m", "12,0 m"}, {0.1, "0.1 m", "0,1 m"}};
    struct Angle {
        double degrees;
        const char* english;
    };
    // Degrees are rounded before the wording is chosen, halves away from zero: −0.4 and 0.49
    // become 0 and read as vertical, while −0.5 becomes −1 and reads as a slab of 1°.
    const Angle angles[] = {{0, "vertical"},     {-0.4, "vertical"},    {0.49, "vertical"},  {-12.6, "13° slab"},
                            {-0.5, "1° slab"},   {0.5, "1° overhang"},  {30, "30° overhang"}, {12.4, "12° overhang"}};
    for (const char* language : {"en", "sk", "cs"}) {
        // meters takes no texts and follows the language set here, while angleText is handed its
        // texts, so both have to be switched in each round.
        AppStrings::update(l10n::Locale(QString::fromLatin1(language)), l10n::Locale(QString::fromLatin1(language)));
        const bool english = std::string(language) == "en";
        for (const Length& c : lengths) EXPECT_EQ(meters(c.metres), QString::fromUtf8(english ? c.english : c.other)) << language;
        const auto l = l10n::lookupAppLocalizations(l10n::Locale(QString::fromLatin1(language)));
        for (const Angle& c : angles) {
            const QString text = angleText(*l, c.degrees);
            if (english) EXPECT_EQ(text, QString::fromUtf8(c.english)) << c.degrees;
            const long n = std::lround(c.degrees);
            // A negative angle is a slab and its number is passed without the sign, so −12.6 asks
            // for the slab text with 13. English is also checked against fixed words; the other
            // languages only against their own catalogue.
            const QString expected = n == 0 ? l->tedAngleFlat() : (n < 0 ? l->tedAngleSlab(-n) : l->tedAngleOverhang(n));
            EXPECT_EQ(text, expected) << language << " " << c.degrees;
        }
    }
    // This test does not use the fixture above, so it clears the shared language itself.
    AppStrings::update(std::nullopt);
}

}  // namespace
}  // namespace vrex::testing
