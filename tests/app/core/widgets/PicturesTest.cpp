// Rendered pictures of the splash page, a card, an error view, an app bar and the icon set in both
// modes, checked for the colours and shapes that should be there (no stored reference images: fonts
// differ between machines).
#include "core/theme/AppLogo.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/SplashScreen.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "platform/motion/MotionSettings.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/Pictures.h"

#include <QGridLayout>
#include <QHash>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <set>

using namespace vrex;
using vrex::testing::nearColour;
using vrex::testing::showsColour;

namespace {

// Renders pages to images and judges them by their pixels: the most frequent colour and its share,
// colours expected within a region, and single pixels at chosen points. A page test puts a theme
// host on its root, fills and sizes it, then calls take, which renders the root and counts its
// colours. The fixture derives the palette and the picture's name from the test parameter, so one
// body serves both modes, and it holds the duration scale at zero. The glyph test works without a
// page, painting straight into images and comparing their raw bytes.
struct Picture {
    QImage image;
    // The most frequent colour and its share of the pixels.
    QRgb dominant = 0;
    double share = 0;
};

// Renders the root and finds its dominant colour by counting each distinct pixel value. Colours
// that differ by one step count apart, so a gradient or smoothed text edge never adds to a flat
// area's share.
Picture take(QWidget& root, const QString& name)
{
    // Keeps a size the test has set and falls back to 480 by 320 only when the width or height is
    // not positive.
    root.resize(root.size().isEmpty() ? QSize(480, 320) : root.size());
    Picture picture;
    picture.image = vrex::testing::takePicture(root, name);
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.image.height(); ++y) {
        // Reading a row as QRgb needs an image with 32 bits per pixel; another format would give
        // wrong values here.
        const auto* line = reinterpret_cast<const QRgb*>(picture.image.constScanLine(y));
        for (int x = 0; x < picture.image.width(); ++x) ++counts[line[x]];
    }
    int best = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        // On a tie the colour met first stays, and QHash has no fixed order, so the result is only
        // dependable when one colour clearly leads.
        if (it.value() > best) {
            best = it.value();
            picture.dominant = it.key();
        }
    }
    // The cast keeps this from being an integer division, which would give 0 for a picture of more
    // than one colour. The image must not be empty.
    picture.share = double(best) / (picture.image.width() * picture.image.height());
    return picture;
}

class PicturesTest : public ::testing::TestWithParam<ThemeMode> {
protected:
    motion::ScopedDurationScale instant{0};
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colors() const { return GetParam() == ThemeMode::dark ? darkColors() : lightColors(); }
    // The host is a child of the root, which deletes it; that is why nothing keeps the pointer.
    void theme(QWidget& root) { (new ThemeHost(&root, false))->setMode(GetParam()); }
};

}  // namespace

TEST_P(PicturesTest, theSplashIsThePageBackgroundWithTheLogoAndTheBlueRing)
{
    SplashScreen splash;
    theme(splash);
    splash.resize(480, 320);
    const Picture picture = take(splash, QStringLiteral("splash-") + mode());
    EXPECT_TRUE(nearColour(picture.dominant, colors().background, 0)) << std::hex << picture.dominant;
    // The logo's 96 * 96 and the ring's 22 * 22 pixels make 9700 of 480 * 320 = 153600, about 6
    // percent, so the background keeps over 0.9 even if both were filled.
    EXPECT_GT(picture.share, 0.9);

    // The logo: 96 by 96, centred across, drawn (mostly not the background) with rounded corners.
    ASSERT_FALSE(appLogoPixmap().isNull());
    const QRect logo = splash.logo()->geometry();
    EXPECT_EQ(logo.size(), QSize(96, 96));
    EXPECT_EQ(logo.center().x(), splash.rect().center().x());
    int drawn = 0;
    for (int y = logo.top(); y <= logo.bottom(); ++y) {
        for (int x = logo.left(); x <= logo.right(); ++x) {
            // Adds 1 for a pixel that is not the background, as the bool converts to an int.
            drawn += !nearColour(picture.image.pixel(x, y), colors().background);
        }
    }
    // 80 percent of the logo's square, 7372 pixels in integer arithmetic. The rest leaves room for
    // the corners and for parts close to the background.
    EXPECT_GT(drawn, 96 * 96 * 8 / 10);
    // One pixel in from the corner the background still shows, which a square logo would cover.
    EXPECT_TRUE(nearColour(picture.image.pixel(logo.topLeft() + QPoint(1, 1)), colors().background));

    // 28 px below it the ring, in the brand blue, whatever the mode.
    const QRect ring = splash.ring()->geometry();
    // QRect::bottom is the last row inside the rectangle, hence the extra 1: with a logo ending on
    // row 99 and a ring starting on row 128, 28 rows lie between.
    EXPECT_EQ(ring.top() - logo.bottom() - 1, 28);
    EXPECT_EQ(ring.size(), QSize(22, 22));
    EXPECT_TRUE(showsColour(picture.image.copy(ring), brand::blue, {}, 24));
}

TEST_P(PicturesTest, theTwoModesPaintTheSamePageInTheirOwnColours)
{
    // A card with a title on the page background: the light picture is bright, the dark one dark.
    vrex::testing::BackgroundPage page;
    theme(page);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(new VrexCard(new StyledText(QStringLiteral("Boulder"), [](const AppTheme& t) {
        return t.text.titleLarge;
    }), {.padding = QMargins(16, 16, 16, 16)}));
    // The stretch takes the spare height, so the card stays at the top, where the pixel below is
    // read.
    layout->addStretch(1);
    page.resize(320, 200);
    const Picture picture = take(page, QStringLiteral("card-") + mode());
    // The card starts at 24 and its padding of 16 puts the title at (40, 40), so (40, 30) lies in
    // the padding above the text and shows the bare surface.
    const QColor card = QColor::fromRgb(picture.image.pixel(40, 30));
    EXPECT_TRUE(nearColour(card.rgba(), colors().surface, 2)) << std::hex << card.rgba();
    EXPECT_TRUE(showsColour(picture.image, colors().textPrimary, {}, 40));
    double lightness = 0;
    for (int y = 0; y < picture.image.height(); ++y) {
        for (int x = 0; x < picture.image.width(); ++x) lightness += qGray(picture.image.pixel(x, y));
    }
    // The mean grey on a scale of 0 to 255. The limits of 60 and 200 lie far apart, so a page
    // painted in the wrong mode can't pass for the other.
    lightness /= picture.image.width() * picture.image.height();
    if (GetParam() == ThemeMode::dark) {
        EXPECT_LT(lightness, 60);
    } else {
        EXPECT_GT(lightness, 200);
    }
}

TEST_P(PicturesTest, theErrorViewStandsOnThePageWithItsMutedIconAndText)
{
    vrex::testing::BackgroundPage page;
    theme(page);
    auto* layout = new QVBoxLayout(&page);
    layout->addWidget(new AsyncErrorView(std::make_exception_ptr(std::runtime_error("x")), [] {}));
    page.resize(480, 320);
    const Picture picture = take(page, QStringLiteral("error-view-") + mode());
    // A tolerance of 0, since the page around the view is flat and has to match the background
    // exactly.
    EXPECT_TRUE(nearColour(picture.dominant, colors().background, 0)) << std::hex << picture.dominant;
    EXPECT_TRUE(showsColour(picture.image, colors().textMuted, {}, 24));
    EXPECT_TRUE(showsColour(picture.image, colors().textSecondary, {}, 24));
}

TEST_P(PicturesTest, theAppBarIsFrostedOverThePage)
{
    vrex::testing::BackgroundPage page;
    theme(page);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FrostedAppBar({.title = QStringLiteral("Walls")}));
    layout->addStretch(1);
    page.resize(480, 120);
    Picture picture = take(page, QStringLiteral("app-bar-") + mode());
    // The bar: the frosted colour laid over the blurred page background.
    const QColor frosted = colors().frosted;
    const QColor under = colors().background;
    const double a = frosted.alphaF();
    // Ordinary source-over blending for each channel, with 0.5 added so that the cut to int rounds
    // to the nearest: 200 over 100 at an alpha of 0.75 gives 175. The blur can be left out because
    // a flat background blurs to itself.
    const QColor expected(int(frosted.red() * a + under.red() * (1 - a) + 0.5),
                          int(frosted.green() * a + under.green() * (1 - a) + 0.5),
                          int(frosted.blue() * a + under.blue() * (1 - a) + 0.5));
    const QImage bar = picture.image.copy(0, 0, 480, 56);
    // Read above the title, and on the next line near the right end, so that no letter falls on
    // the sampled pixel.
    EXPECT_TRUE(nearColour(bar.pixel(240, 5), expected)) << std::hex << bar.pixel(240, 5);
    EXPECT_TRUE(nearColour(bar.pixel(470, 50), expected));
    EXPECT_TRUE(showsColour(bar, colors().textPrimary, {}, 40));
    // Below the 56 px bar the page must be untouched by the frosting.
    EXPECT_TRUE(nearColour(picture.image.pixel(240, 100), under, 0));
}

namespace {
// Turns the parameter into the suffix of the test's name. GoogleTest wants these unique within a
// suite and made of letters, digits and underscores.
std::string modeName(const ::testing::TestParamInfo<ThemeMode>& mode)
{
    return mode.param == ThemeMode::dark ? "dark" : "light";
}
}  // namespace

// Every glyph of the one icon set, as the kit tints it: each draws something of its own inside its
// box (none falls through to another's shape or to nothing), and the check of the filled check
// circle is cut out, so what lies under it shows through.
TEST(GlyphSet, everyGlyphDrawsItsOwnShapeInsideItsBoxAndTheCutShowsWhatIsUnder)
{
    constexpr int side = 48;
    std::set<QByteArray> drawn;
    // Walks the enum by its integer values, so it relies on them having no gaps and on these two
    // glyphs being the first and last; one added outside them would not be visited.
    for (int i = int(Glyph::arrowBack); i <= int(Glyph::contentPaste); ++i) {
        SCOPED_TRACE(i);
        // 4 px are left free on each side of the box, so ink that spills over lands in the image
        // and is caught instead of being clipped.
        QImage image(side + 8, side + 8, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels. Without the fill, both the ink count and the byte
        // comparison would be meaningless.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            paintIcon(painter, QRectF(4, 4, side, side), glyphIcon(Glyph(i)), Qt::black);
        }
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool ink = qAlpha(image.pixel(x, y)) > 0;
                inked += ink;
                if (ink) {
                    EXPECT_TRUE(QRect(4, 4, side, side).contains(x, y)) << x << "," << y;
                }
            }
        }
        // More than 48 pixels with ink, so a glyph that leaves only a stray dot fails.
        EXPECT_GT(inked, side);
        // Copies the whole buffer. A row is 56 * 4 = 224 bytes with no padding at its end, so
        // equal pictures have equal bytes.
        const QByteArray pixels(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        // The set refuses a duplicate, and second is then false.
        EXPECT_TRUE(drawn.insert(pixels).second) << "drawn like another glyph";
    }

    QImage under(side, side, QImage::Format_ARGB32_Premultiplied);
    under.fill(Qt::red);
    {
        QPainter painter(&under);
        paintGlyph(painter, QRectF(0, 0, side, side), Glyph::checkCircle, Qt::blue);
    }
    // The middle of the check's long stroke is red (cut out); the filled circle beside it is blue.
    const QPoint onCheck(qRound(13.6 / 24 * side), qRound(12.3 / 24 * side));
    // With a side of 48 the point is (27, 25): 13.6 / 24 * 48 is 27.2 and 12.3 / 24 * 48 is 24.6.
    EXPECT_TRUE(vrex::testing::nearColour(under.pixel(onCheck), Qt::red, 8)) << std::hex << under.pixel(onCheck);
    EXPECT_TRUE(vrex::testing::nearColour(under.pixel(side / 2, side / 5), Qt::blue, 8));
    // This corner lies outside the circle, so the fill below it must be unchanged.
    EXPECT_TRUE(vrex::testing::nearColour(under.pixel(1, 1), Qt::red, 0));
}

TEST_P(PicturesTest, theIconSetInTheTextColours)
{
    vrex::testing::BackgroundPage page;
    theme(page);
    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(12);
    constexpr int columns = 12;
    std::vector<IconView*> views;
    for (int i = int(Glyph::arrowBack); i <= int(Glyph::contentPaste); ++i) {
        views.push_back(new IconView(glyphIcon(Glyph(i)), 24, [](const AppTheme& t) { return t.colors.textPrimary; }));
        // Counts from the first glyph and fills row by row: index 12 goes to row 1, column 0.
        // Adding the view to the grid also makes it a child of the page.
        grid->addWidget(views.back(), (i - int(Glyph::arrowBack)) / columns, (i - int(Glyph::arrowBack)) % columns);
    }
    // Rounds up, so a row that is only partly filled counts too: 12 views need 1 row, 13 need (13
    // + 11) / 12 = 2.
    const int rows = (static_cast<int>(views.size()) + columns - 1) / columns;
    // Two margins, the icons and the gaps between them: across, 32 + 12 * 24 + 11 * 12 = 452, so
    // the cells come out at the icons' own size.
    page.resize(16 * 2 + columns * 24 + (columns - 1) * 12, 16 * 2 + rows * 24 + (rows - 1) * 12);
    const Picture picture = take(page, QStringLiteral("icons-") + mode());
    for (IconView* view : views) {
        // Looks only at the view's own place on the page, so one missing icon fails even though
        // its neighbours show the same colour.
        EXPECT_TRUE(showsColour(picture.image, colors().textPrimary, vrex::testing::placeOf(view, &page), 24));
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, PicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark), modeName);
