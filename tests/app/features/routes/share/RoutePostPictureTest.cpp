// The share picture with the platform's fonts: a name too long for the square picture's column
// ends in "…"; the PNG decoded and checked where its parts must show (its size, a plain photo's
// colour inside its rounded corners, the backdrop, the background's ends, the pill's blue); the
// encoder that gives nothing; the preview painted afresh only for other data or another format;
// and pictures of the three formats with a photo and without one (VREX_PICTURES_DIR keeps them).
#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"
#include "core/widgets/UserFacingException.h"
#include "features/routes/data/share/RoutePostSources.h"
#include "features/routes/presentation/share/RoutePostPaint.h"
#include "features/routes/presentation/share/RoutePostPainter.h"
#include "features/routes/presentation/share/RoutePostRender.h"
#include "features/routes/presentation/share/RoutePostText.h"
#include "tests/app/features/routes/share/RoutePostFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Pictures.h"

#include <QImage>
#include <QLineF>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using namespace routepost_testing;

// Gives the tests a fixed language and the application's logo, with helpers for sampling single
// pixels of a finished picture.
class RoutePostPictureTest : public ::testing::Test {
protected:
    // English is set because a test compares a sentence shown to the user word for word, and the
    // other texts are measured in that language too.
    void SetUp() override
    {
        AppStrings::update(l10n::Locale(u"en"), l10n::Locale(u"en"));
        logo = testing::awaitTask(loadRoutePostLogo());
    }
    // The language is set through a static call and so outlives the fixture; tests that run later
    // in the same process find Slovak again.
    void TearDown() override { AppStrings::update(l10n::Locale(u"sk"), l10n::Locale(u"sk")); }

    // One colour all over, so a pixel sampled anywhere in the photo has a known value before glows
    // are laid over it.
    static QImage plainPhoto(QColor colour, int width = 1600, int height = 1200)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    // Naming the format makes the load fail for bytes that are not a PNG. The conversion gives the
    // samples one pixel format whatever the file was stored in.
    static QImage decoded(const QByteArray& png)
    {
        QImage image;
        EXPECT_TRUE(image.loadFromData(png, "PNG"));
        return image.convertToFormat(QImage::Format_RGB32);
    }
    // The point is rounded to the nearest pixel, so it must lie clearly inside the picture: at a
    // height of 1920, a y of 1919.6 would round to a row that does not exist.
    static QColor at(const QImage& image, QPointF point) { return image.pixelColor(point.toPoint()); }

    QImage logo;
};

TEST_F(RoutePostPictureTest, theLogoIsTheApplicationsOwn)
{
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(192, 192));
}

TEST_F(RoutePostPictureTest, aNameTooLongForThreeLinesOfTheSquareColumnEndsInAnEllipsis)
{
    RoutePostData data = sendPost(QImage(), logo);
    data.name = QStringLiteral("The very long traverse along the whole overhang and back again to the start");
    const RoutePostTexts texts = routePostTexts(data, RoutePostRatio::square);
    const RoutePostLayout layout = routePostFontLayout(data, RoutePostRatio::square, texts);
    // 34 is the last size tried for the square format, and the name does not fit even there, so it
    // has to be cut.
    EXPECT_EQ(layout.name.request.style.size, 34);
    EXPECT_TRUE(layout.name.size.overflows);
    // The layout carries only the request and the measured size. Laying out the same request again
    // yields the lines themselves, with their texts and widths.
    const RoutePostLaidText laid = layOutRoutePostText(layout.name.request);
    ASSERT_EQ(laid.lines.size(), 3u);
    EXPECT_TRUE(laid.lines.back().text.endsWith(QChar(0x2026))) << laid.lines.back().text.toStdString();
    // The column is 340 wide; the half pixel allows for fractional font widths.
    for (const RoutePostTextLine& line : laid.lines) EXPECT_LE(line.width, 340.5) << line.text.toStdString();

    // A name that fits keeps the first size and every word.
    data.name = QStringLiteral("Crimp City");
    const RoutePostLayout fits = routePostFontLayout(data, RoutePostRatio::square, routePostTexts(data, RoutePostRatio::square));
    EXPECT_EQ(fits.name.request.style.size, 56);
    EXPECT_FALSE(fits.name.size.overflows);
    EXPECT_EQ(layOutRoutePostText(fits.name.request).lines.front().text, QStringLiteral("Crimp City"));
}

TEST_F(RoutePostPictureTest, theBylineIsOneLineInTallPicturesAndTwoInTheSquareOne)
{
    const RoutePostData data = sendPost(QImage(), logo);
    for (const RoutePostRatio ratio : kRoutePostRatios) {
        const RoutePostLayout layout = routePostFontLayout(data, ratio, routePostTexts(data, ratio));
        // ASSERT stops the test here, because reading through an empty optional below would be
        // undefined.
        ASSERT_TRUE(layout.byline.has_value());
        EXPECT_EQ(layout.byline->size.lines, ratio == RoutePostRatio::square ? 2 : 1);
        EXPECT_FALSE(layout.byline->size.overflows);
    }
}

TEST_F(RoutePostPictureTest, thePngShowsThePlainPhotoInsideItsRoundedCornersOverItsBackdrop)
{
    const QColor red(200, 40, 30);
    RoutePostData data = sendPost(plainPhoto(red), logo);
    // Without holds no marker can cover the points sampled below.
    data.holds.clear();
    const QImage picture = decoded(testing::awaitTask(renderRoutePostPng(data, RoutePostRatio::portrait), 20000));
    ASSERT_EQ(picture.size(), QSize(1080, 1350));
    // Computed from the same data and format as the picture, so its rectangles tell where each
    // part was painted.
    const RoutePostLayout layout = routePostFontLayout(data, RoutePostRatio::portrait, routePostTexts(data, RoutePostRatio::portrait));
    const QRectF r = layout.photo;
    // The photo of 1600 by 1200 lies within the allowed proportions, so it keeps its own 4:3.
    EXPECT_NEAR(r.width() / r.height(), 4.0 / 3.0, 1e-9);
    // The middle of the photo is the photo, lifted a little by the light of the glow at most.
    const QColor middle = at(picture, r.center() + QPointF(0, -r.height() / 6));
    // The sample lies a sixth of the photo's height above its centre. The tolerances leave room
    // for the glow and for rounding.
    EXPECT_NEAR(middle.red(), red.red(), 10);
    EXPECT_NEAR(middle.green(), red.green(), 10);
    EXPECT_NEAR(middle.blue(), red.blue(), 14);
    // Just inside the rectangle's corner the rounding has cut the photo away.
    const QColor corner = at(picture, r.topLeft() + QPointF(5, 5));
    // The photo's red is 200, so a value below 120 cannot be the bare photo. A point 5 in from
    // both sides is outside the rounding only if the corner's radius is more than about 17.
    EXPECT_LT(corner.red(), 120);
    // Outside, the blurred and dimmed photo tints the background red; without a photo it is blue.
    const QImage plain = decoded(testing::awaitTask(renderRoutePostPng(sendPost(QImage(), logo), RoutePostRatio::portrait), 20000));
    // The same pixel of both pictures is compared, near the lower left corner and outside the
    // photo, so no exact colour of the blurred backdrop has to be known.
    EXPECT_GT(at(picture, QPointF(4, 1340)).red(), at(plain, QPointF(4, 1340)).red() + 30);
}

TEST_F(RoutePostPictureTest, theBackgroundRunsFromItsTopColourToItsBottomColourWhereNoGlowReaches)
{
    // No photo, so no blurred backdrop tints the two ends of the background.
    const RoutePostData data = sendPost(QImage(), logo);
    const QImage picture = decoded(testing::awaitTask(renderRoutePostPng(data, RoutePostRatio::story), 20000));
    ASSERT_EQ(picture.size(), QSize(1080, 1920));
    const RoutePostLayout layout = routePostFontLayout(data, RoutePostRatio::story, routePostTexts(data, RoutePostRatio::story));
    const QPointF top(0, 0);
    // Rows count from 0, so 1919 is the last one of 1920.
    const QPointF bottom(0, 1919);
    for (const QPointF& point : {top, bottom}) {
        // Checks the test's own premise: both points must lie beyond the reach of the two glows.
        // If a radius grew past them, the test would stop here instead of reporting a wrong
        // background colour.
        ASSERT_GT(QLineF(point, layout.photo.center()).length(), routePostMetrics::photoGlowRadius);
        ASSERT_GT(QLineF(point, QPointF(routePostMetrics::logoBadgeX, layout.headerY)).length(), routePostMetrics::cornerGlowRadius);
    }
    EXPECT_TRUE(testing::nearColour(picture.pixel(top.toPoint()), routePostPalette::backgroundTop, 2));
    EXPECT_TRUE(testing::nearColour(picture.pixel(bottom.toPoint()), routePostPalette::backgroundBottom, 2));
}

TEST_F(RoutePostPictureTest, theGradePillIsFilledWithItsBlueGradient)
{
    for (const RoutePostRatio ratio : kRoutePostRatios) {
        const RoutePostData data = sendPost(plainPhoto(QColor(30, 160, 60)), logo);
        const QImage picture = decoded(testing::awaitTask(renderRoutePostPng(data, ratio), 20000));
        const RoutePostLayout layout = routePostFontLayout(data, ratio, routePostTexts(data, ratio));
        const QRectF pill = layout.pill;
        // Inside the pill's left end, before the grade's text starts.
        const QPointF inside(pill.left() + 16, pill.center().y());
        // Guards the sample: if the grade's text began further left, the pixel could belong to a
        // letter and not to the pill.
        ASSERT_LT(inside.x(), layout.grade.topLeft.x());
        const QPointF along(pill.width(), pill.height());
        const QPointF offset = inside - pill.topLeft();
        // Projects the point onto the pill's diagonal, giving 0 at the top left corner and 1 at
        // the bottom right. For a pill of 142 by 84 the offset is (16, 42), so t = (16 × 142 + 42
        // × 84) / (142² + 84²) = 5800 / 27220, about 0.21.
        const double t = (offset.x() * along.x() + offset.y() * along.y()) / (along.x() * along.x() + along.y() * along.y());
        const QColor expected = lerpColor(routePostPalette::lightBlue, routePostPalette::brandBlue, t);
        EXPECT_TRUE(testing::nearColour(picture.pixel(inside.toPoint()), expected, 4))
            << QColor(picture.pixel(inside.toPoint())).name().toStdString() << " " << expected.name().toStdString();
    }
}

TEST_F(RoutePostPictureTest, anEncoderThatGivesNothingFailsWithTheUsersSentence)
{
    // Stands in for the real encoder and returns no bytes, so the failure comes after the picture
    // has been painted.
    const RoutePostEncoder nothing = [](const QImage&) { return QByteArray(); };
    // A try block is used because the message is checked as well as the type. An exception of
    // another type is not caught here and fails the test.
    try {
        testing::awaitTask(renderRoutePostPng(sendPost(QImage(), logo), RoutePostRatio::square, nothing), 20000);
        FAIL() << "no failure";
    } catch (const UserFacingException& failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("The image could not be created."));
    }
}

TEST_F(RoutePostPictureTest, thePreviewIsPaintedAfreshOnlyForOtherDataAnotherFormatOrAnotherSize)
{
    auto data = std::make_shared<const RoutePostData>(sendPost(wallPhoto(1600, 1200), logo));
    RoutePostPainter preview(data, RoutePostRatio::portrait);
    // 280 by 350 has the portrait format's proportions, the same as 1080 by 1350.
    preview.resize(280, 350);
    QImage target(280, 350, QImage::Format_ARGB32_Premultiplied);
    // Renders the widget into an image without showing it and returns the running total of
    // pictures painted, not the number for this call. The clearing beforehand keeps an earlier
    // preview from showing through.
    const auto paint = [&] {
        target.fill(Qt::transparent);
        preview.render(&target);
        return preview.picturesPainted();
    };
    EXPECT_EQ(paint(), 1);
    // The second render finds data, format and size unchanged and reuses the stored picture.
    EXPECT_EQ(paint(), 1);
    // Setting the very same object and the same format again must not discard the stored picture.
    preview.setData(data);
    preview.setRatio(RoutePostRatio::portrait);
    EXPECT_EQ(paint(), 1);
    // The same content in another object is another picture.
    preview.setData(std::make_shared<const RoutePostData>(*data));
    // Data is told apart by the object and not by its content, so a caller that passes a fresh
    // copy each time causes a repaint each time.
    EXPECT_EQ(paint(), 2);
    preview.setRatio(RoutePostRatio::story);
    EXPECT_EQ(paint(), 3);
    preview.resize(197, 350);
    // The lambda captured the image by reference, so the next call paints into this new one, which
    // matches the new size.
    target = QImage(197, 350, QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(paint(), 4);
    // The preview is the picture scaled: the pill's blue where the pill lies.
    const RoutePostLayout layout = routePostFontLayout(*data, RoutePostRatio::story, routePostTexts(*data, RoutePostRatio::story));
    // Scales a point from the picture's 1080 by 1920 to the preview's 197 by 350. The 20 inside
    // the pill's left end shrink to about 3.6 pixels, still within the pill.
    const QPointF pill((layout.pill.left() + 20) * 197 / 1080, layout.pill.center().y() * 350 / 1920);
    const QColor shown = target.pixelColor(pill.toPoint());
    // Wide limits, since scaling blends neighbouring pixels and the gradient's exact value is
    // checked in the full-size picture.
    EXPECT_GT(shown.blue(), 180);
    EXPECT_LT(shown.red(), 110);
}

TEST_F(RoutePostPictureTest, picturesOfTheThreeFormatsWithAPhotoAndWithout)
{
    struct Case {
        RoutePostRatio ratio;
        bool photo;
        int attempts;
        const char* name;
    };
    const QString longName = QStringLiteral("The very long traverse along the whole overhang and back again to the start");
    // The numbers of attempts vary as well, from none and one up to twelve, so the kept pictures
    // show the sentence for different counts.
    const Case cases[] = {
        {RoutePostRatio::square, true, 3, "photo"},      {RoutePostRatio::portrait, true, 1, "photo"},
        {RoutePostRatio::story, true, 0, "photo"},       {RoutePostRatio::square, false, 0, "placeholder"},
        {RoutePostRatio::portrait, false, 5, "placeholder"}, {RoutePostRatio::story, false, 12, "placeholder"},
        {RoutePostRatio::square, true, 2, "long"},       {RoutePostRatio::portrait, true, 2, "long"},
    };
    const QImage photo = wallPhoto(1600, 1200);
    for (const Case& c : cases) {
        RoutePostData data = sendPost(c.photo ? photo : QImage(), logo, c.attempts);
        // Wrapped for the comparison, as == on two plain character pointers would compare
        // addresses and not the text.
        if (QLatin1String(c.name) == QLatin1String("long")) {
            data.name = longName;
            // With the wall cleared, the long name is also tried with a byline made from the
            // authors alone.
            data.wall.clear();
        }
        const QImage picture = decoded(testing::awaitTask(renderRoutePostPng(data, c.ratio), 20000));
        // Only the size is asserted. How the picture looks is left to whoever opens the kept
        // files.
        EXPECT_EQ(picture.size(), QSize(1080, routePostFormat(c.ratio).height));
        // The file name joins the format's suffix and the case's name. Each pair occurs once in
        // the table, so no picture overwrites another.
        testing::keepPicture(picture, QStringLiteral("route-post-%1-%2")
                                          .arg(QString::fromLatin1(routePostFormat(c.ratio).suffix), QString::fromLatin1(c.name)));
    }
}

}  // namespace
}  // namespace vrex
