// The share picture's geometry without pixels, its texts measured by a stand-in whose sizes follow
// from the characters (half the font size each, lines of the line height): the formats' heights and
// bands, the photo's proportions clamped and its limits in both layouts, the pill, texts and
// attempts row placed after it, the name's font fitted, the cover crop and the sheet's preview size.
#include "features/routes/domain/share/RoutePostLayout.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace vrex {
namespace {

// Each character is half the font size wide; a line is the line height (1.2 without one) times the
// size, times `stretch`.
class CharacterMeasurer final : public RoutePostTextMeasurer {
public:
    // The stretch acts on heights alone. Widths and line breaks stay as they were, so a test can
    // make texts taller without changing how many lines they take or which font size is chosen.
    explicit CharacterMeasurer(double stretch = 1) : stretch_(stretch) {}

    // Counts lines by arithmetic on the number of characters, paragraph by paragraph, without
    // looking for word breaks. For 57 characters at size 68 in a width of 984, a character is 34
    // wide, 28 fit on a line and the text needs 3 lines, which overflows a limit of 2.
    RoutePostTextSize measure(const RoutePostTextRequest& request) const override
    {
        const double advance = request.style.size / 2;
        const double box = (request.style.lineHeight > 0 ? request.style.lineHeight : 1.2) * request.style.size * stretch_;
        int lines = 0;
        double widest = 0;
        for (const QString& paragraph : request.text.split(QLatin1Char('\n'))) {
            const double natural = paragraph.size() * advance;
            if (request.width) {
                // The cast rounds down, as 984 / 34 = 28.9 gives 28 characters. At least one is
                // assumed even in a width narrower than a character, which also keeps the division
                // below from dividing by zero.
                const int perLine = std::max(1, static_cast<int>(*request.width / advance));
                // Rounds up to whole lines: 56 characters at 28 a line give 2, and 57 give 3. An
                // empty paragraph still takes one line.
                lines += std::max<int>(1, static_cast<int>((paragraph.size() + perLine - 1) / perLine));
            } else {
                ++lines;
            }
            widest = std::max(widest, natural);
        }
        RoutePostTextSize size;
        // Compared before the count is cut to the limit; afterwards the two could no longer
        // differ. The height below counts only the lines that are kept.
        size.overflows = lines > request.maxLines;
        size.lines = std::min(lines, request.maxLines);
        // A text given a width reports that width in full, even when its characters fill less of
        // it. This is why the name's width is expected to be 984 or 340 whatever the name is.
        size.width = request.width.value_or(widest);
        size.height = size.lines * box;
        size.firstLineHeight = box;
        return size;
    }

private:
    double stretch_;
};

// A width of zero leaves the photo a null image, which is how the tests ask for a picture without
// a photo.
RoutePostData postWithPhoto(int width, int height)
{
    RoutePostData data;
    data.grade = QStringLiteral("6A+");
    data.name = QStringLiteral("Žltá Šípka");
    data.authors = QStringLiteral("Anna and Bob");
    data.wall = QStringLiteral("Boulder Bar");
    data.attempts = 3;
    if (width > 0) {
        data.photo = QImage(width, height, QImage::Format_RGB32);
        data.photo.fill(Qt::gray);
    }
    return data;
}

// Fixed texts, so the expected geometry does not depend on the app's language. The attempts line
// does not follow data.attempts. The square picture's byline has a line break, which the measurer
// counts as two paragraphs and so as two lines.
RoutePostTexts textsOf(const RoutePostData& data, RoutePostRatio ratio)
{
    RoutePostTexts texts;
    texts.header = QStringLiteral("SENT");
    texts.grade = data.grade;
    texts.name = data.name;
    texts.byline = ratio == RoutePostRatio::square ? QStringLiteral("by Anna and Bob\nBoulder Bar")
                                                   : QStringLiteral("by Anna and Bob  ·  Boulder Bar");
    texts.attempts = QStringLiteral("Sent after 3 attempts");
    texts.footer = QStringLiteral("Made in the Vrex app");
    return texts;
}

// Builds the texts for the same format as the layout, since the byline differs between formats.
RoutePostLayout layoutOf(const RoutePostData& data, RoutePostRatio ratio, double stretch = 1)
{
    const CharacterMeasurer measurer(stretch);
    return routePostLayout(data, ratio, textsOf(data, ratio), measurer);
}

TEST(RoutePostLayout, eachFormatHasItsHeightHeaderContentAndFooterBands)
{
    struct Case {
        RoutePostRatio ratio;
        int height;
        double headerY, A, Z, B;
    };
    // The numbers hang together: the content starts 66 below the header line (96 + 66 = 162, 148 +
    // 66 = 214), and its height leaves 22 above the footer (1016 - 162 - 22 = 832, 1784 - 214 - 22
    // = 1548).
    const Case cases[] = {
        {RoutePostRatio::square, 1080, 96, 162, 1016, 832},
        {RoutePostRatio::portrait, 1350, 96, 162, 1286, 1102},
        {RoutePostRatio::story, 1920, 148, 214, 1784, 1548},
    };
    for (const Case& c : cases) {
        const RoutePostLayout layout = layoutOf(postWithPhoto(1600, 1200), c.ratio);
        EXPECT_EQ(layout.canvas, QSize(1080, c.height));
        EXPECT_EQ(layout.headerY, c.headerY);
        EXPECT_EQ(layout.contentTop, c.A);
        EXPECT_EQ(layout.footerTop, c.Z);
        EXPECT_EQ(layout.contentHeight, c.B);
        // The header label sits centred on the header line at 102; the footer spans the picture at Z.
        EXPECT_EQ(layout.header.topLeft.x(), 102);
        EXPECT_DOUBLE_EQ(layout.header.topLeft.y() + layout.header.size.height / 2, c.headerY);
        EXPECT_EQ(layout.footer.topLeft, QPointF(0, c.Z));
        EXPECT_EQ(layout.footer.size.width, 1080);
    }
}

TEST(RoutePostLayout, aWidePhotoIsClampedTo16AndKeptWithinEachLayoutsLimits)
{
    // Twice as wide as high, so above the limit of 1.6.
    const RoutePostData wide = postWithPhoto(4000, 2000);
    const RoutePostLayout square = layoutOf(wide, RoutePostRatio::square);
    EXPECT_DOUBLE_EQ(square.photoAspect, 1.6);
    // At the full width of 600 the height is 600 / 1.6 = 375. The remaining 832 - 375 = 457 is
    // split evenly, which puts the top at 390.5.
    EXPECT_EQ(square.photo, QRectF(48, 162 + (832 - 375) / 2.0, 600, 375));

    for (const RoutePostRatio tall : {RoutePostRatio::portrait, RoutePostRatio::story}) {
        const RoutePostLayout layout = layoutOf(wide, tall);
        // 984 is the canvas width of 1080 less a margin of 48 on each side, and 984 / 1.6 = 615.
        EXPECT_DOUBLE_EQ(layout.photo.width(), 984);
        EXPECT_DOUBLE_EQ(layout.photo.height(), 615);
        EXPECT_DOUBLE_EQ(layout.photo.left(), 48);
    }
}

TEST(RoutePostLayout, aNarrowPhotoIsClampedTo055AndFillsTheSquaresHeight)
{
    // The proportion of 0.33 is raised to 0.55. At the full height of 832 the width is then 457.6,
    // below the limit of 600, so here the height decides the size.
    const RoutePostLayout layout = layoutOf(postWithPhoto(1000, 3000), RoutePostRatio::square);
    EXPECT_DOUBLE_EQ(layout.photoAspect, 0.55);
    EXPECT_DOUBLE_EQ(layout.photo.height(), 832);
    EXPECT_NEAR(layout.photo.width(), 832 * 0.55, 1e-9);
    EXPECT_EQ(layout.photo.top(), 162);
}

TEST(RoutePostLayout, withoutAPhotoTheAreaIsThreeQuartersAsWideAsHigh)
{
    const RoutePostLayout layout = layoutOf(postWithPhoto(0, 0), RoutePostRatio::portrait);
    EXPECT_DOUBLE_EQ(layout.photoAspect, 0.75);
    EXPECT_NEAR(layout.photo.width() / layout.photo.height(), 0.75, 1e-9);
    // The canvas is 1080 wide, so 540 is its middle.
    EXPECT_NEAR(layout.photo.center().x(), 540, 1e-9);
}

TEST(RoutePostLayout, theTallPicturePutsThePillAcrossThePhotosEdgeAndTheTextsBelowIt)
{
    const RoutePostData data = postWithPhoto(1200, 1600);
    const RoutePostLayout layout = layoutOf(data, RoutePostRatio::portrait);
    const double p = 84;
    // Text block: p/2 + 18 + name + byline + 6 + 12 + attempts.
    const double T = p / 2 + 18 + layout.name.size.height + layout.byline->size.height + 6 + 12 + layout.attempts.size.height;
    // The photo gets what the texts leave of the content height, but no less than 300. The width
    // is no limit here: at 3:4 a photo 984 wide would be 1312 high, more than the whole content
    // area.
    EXPECT_NEAR(layout.photo.height(), std::max(1102 - T, 300.0), 1e-9);
    EXPECT_NEAR(layout.photo.width(), layout.photo.height() * 0.75, 1e-9);
    EXPECT_DOUBLE_EQ(layout.photo.top(), 162);  // no gap left to share
    // Half of the pill lies on the photo, which is why the text block above counts only p / 2 of
    // its height.
    EXPECT_DOUBLE_EQ(layout.pill.top(), layout.photo.bottom() - p / 2);
    EXPECT_DOUBLE_EQ(layout.pill.height(), p);
    EXPECT_DOUBLE_EQ(layout.pill.center().x(), 540);
    // "6A+" is 3 × 26 wide at 52: 78 + 64 is wider than 1.5 × 84.
    EXPECT_DOUBLE_EQ(layout.pill.width(), 78 + 64);
    EXPECT_EQ(layout.name.topLeft, QPointF(48, layout.pill.top() + p + 18));
    EXPECT_EQ(layout.name.size.width, 984);
    EXPECT_EQ(layout.name.request.alignment, Qt::AlignHCenter);
    EXPECT_EQ(layout.byline->topLeft, QPointF(48, layout.name.topLeft.y() + layout.name.size.height + 6));
    const double attemptsTop = layout.byline->topLeft.y() + layout.byline->size.height + 12;
    // The dot and the sentence are centred together as one row. The sentence starts 26 after the
    // row's left end and the dot's centre lies 6 after it, so centring the sentence alone would
    // shift the row to the left.
    const double x0 = (1080 - (layout.attempts.size.width + 26)) / 2;
    EXPECT_EQ(layout.attempts.topLeft, QPointF(x0 + 26, attemptsTop));
    EXPECT_EQ(layout.attemptsDot, QPointF(x0 + 6, attemptsTop + layout.attempts.size.firstLineHeight / 2));
    // Without a width the measurer reports the sentence's natural width, which the centring of the
    // row needs.
    EXPECT_FALSE(layout.attempts.request.width.has_value());
    // The grade is centred in its pill.
    EXPECT_DOUBLE_EQ(layout.grade.topLeft.x() + layout.grade.size.width / 2, layout.pill.center().x());
}

TEST(RoutePostLayout, aShortPhotoSharesTheSpareRoomAboveAndBelow)
{
    const RoutePostLayout layout = layoutOf(postWithPhoto(4000, 2000), RoutePostRatio::story);
    // The 42 is half of the pill's height of 84, as the other half overlaps the photo.
    const double T = 42 + 18 + layout.name.size.height + layout.byline->size.height + 6 + 12 + layout.attempts.size.height;
    // The photo is held at 615 by its width, so it cannot grow into the free height. What is left
    // of 1548 after photo and texts is halved, and one half goes above the photo.
    EXPECT_DOUBLE_EQ(layout.photo.top(), 214 + (1548 - 615 - T) / 2);
}

TEST(RoutePostLayout, withTextsTooTallTheTallPhotoStaysAt300AndTheTextsRunPastTheFooter)
{
    // Six times the line height makes the text block take more than the content area can spare,
    // while the characters per line stay the same.
    const RoutePostLayout layout = layoutOf(postWithPhoto(1200, 1600), RoutePostRatio::portrait, 6);
    EXPECT_DOUBLE_EQ(layout.photo.height(), 300);
    // The width follows the height of 300 at the photo's own 3:4.
    EXPECT_DOUBLE_EQ(layout.photo.width(), 225);
    EXPECT_DOUBLE_EQ(layout.photo.top(), 162);
    // Pins that the texts keep their place and may pass the footer's top instead of being squeezed
    // or moved up.
    EXPECT_GT(layout.attempts.topLeft.y() + layout.attempts.size.height, layout.footerTop);
}

TEST(RoutePostLayout, theSquarePictureCentresItsTextColumnBesideThePhoto)
{
    const RoutePostLayout layout = layoutOf(postWithPhoto(1200, 1600), RoutePostRatio::square);
    const double p = 76;
    EXPECT_EQ(layout.photo.left(), 48);
    // The width decides here: 600 / 0.75 = 800, which is still below the 832 available.
    EXPECT_DOUBLE_EQ(layout.photo.height(), 600 / 0.75);
    EXPECT_DOUBLE_EQ(layout.photo.width(), 600);
    // The whole pill counts, not half of it, because it stands in the text column and does not
    // overlap the photo.
    const double T = p + 18 + layout.name.size.height + layout.byline->size.height + 6 + 12 + layout.attempts.size.height;
    // The lower bound of zero keeps a column taller than 832 from starting above the content area.
    const double top = 162 + std::max((832 - T) / 2, 0.0);
    EXPECT_EQ(layout.pill.topLeft(), QPointF(692, top));
    // "6A+" is 3 × 23 wide at 46: 69 + 56 is wider than 1.5 × 76.
    EXPECT_DOUBLE_EQ(layout.pill.width(), 69 + 56);
    EXPECT_EQ(layout.name.topLeft, QPointF(692, top + p + 18));
    // The column runs from 692 to 1032, which leaves the margin of 48 at the right edge of the
    // canvas.
    EXPECT_EQ(layout.name.size.width, 340);
    EXPECT_EQ(layout.name.request.alignment, Qt::AlignLeft);
    EXPECT_EQ(layout.byline->size.lines, 2);  // authors, then the wall
    // Unlike in the tall formats the sentence has a width, so it can wrap. It ends at 692 + 26 +
    // 310 = 1028, inside the column.
    EXPECT_EQ(layout.attempts.request.width, std::optional<double>(310));
    EXPECT_EQ(layout.attempts.topLeft.x(), 692 + 26);
    EXPECT_EQ(layout.attemptsDot.x(), 692 + 6);
}

TEST(RoutePostLayout, aShortGradeGetsAPillOneAndAHalfTimesAsWideAsHigh)
{
    RoutePostData data = postWithPhoto(1600, 1200);
    data.grade = QStringLiteral("5");
    // One character is 26 wide at size 52, and 26 + 64 = 90 is less than 1.5 × 84 = 126, so the
    // minimum applies. In the square it is 23 + 56 = 79 against 1.5 × 76 = 114.
    EXPECT_DOUBLE_EQ(layoutOf(data, RoutePostRatio::portrait).pill.width(), 126);
    EXPECT_DOUBLE_EQ(layoutOf(data, RoutePostRatio::square).pill.width(), 114);
}

TEST(RoutePostLayout, withoutABylineTheAttemptsFollowTheName)
{
    const RoutePostData data = postWithPhoto(1600, 1200);
    RoutePostTexts texts = textsOf(data, RoutePostRatio::portrait);
    // An empty byline has to leave no text item at all, and the gap of 6 before it goes too: only
    // the 12 before the attempts remains.
    texts.byline.clear();
    const CharacterMeasurer measurer;
    const RoutePostLayout layout = routePostLayout(data, RoutePostRatio::portrait, texts, measurer);
    EXPECT_FALSE(layout.byline.has_value());
    EXPECT_DOUBLE_EQ(layout.attempts.topLeft.y(), layout.name.topLeft.y() + layout.name.size.height + 12);
}

TEST(RoutePostLayout, theNameTakesTheFirstSizeAtWhichItFitsElseTheSmallestCut)
{
    struct Case {
        int characters;
        RoutePostRatio ratio;
        double size;
        bool overflows;
    };
    // Tall: 984 wide, two lines; at size s a line holds 984 / (s / 2) characters.
    // Square: 340 wide, three lines.
    const Case cases[] = {
        {10, RoutePostRatio::portrait, 68, false},
        {56, RoutePostRatio::portrait, 68, false},  // 28 a line at 68: two lines
        {57, RoutePostRatio::portrait, 62, false},
        {60, RoutePostRatio::portrait, 62, false},  // 31 a line at 62
        {100, RoutePostRatio::portrait, 38, false},  // 51 a line at 38
        {200, RoutePostRatio::portrait, 38, true},
        {36, RoutePostRatio::square, 56, false},    // 12 a line at 56: three lines
        {60, RoutePostRatio::square, 34, false},    // 20 a line at 34
        {61, RoutePostRatio::square, 34, true},
    };
    for (const Case& c : cases) {
        RoutePostData data = postWithPhoto(1600, 1200);
        // One letter repeated, so the length alone decides the size. In the square, 61 characters
        // at 34 need four lines of 20 where three are allowed, so the name stays at the smallest
        // size and is marked as overflowing.
        data.name = QString(c.characters, QLatin1Char('x'));
        const RoutePostLayout layout = layoutOf(data, c.ratio);
        EXPECT_EQ(layout.name.request.style.size, c.size) << c.characters;
        EXPECT_EQ(layout.name.size.overflows, c.overflows) << c.characters;
        EXPECT_EQ(layout.name.request.style.weight, 800);
    }
}

TEST(RoutePostLayout, theCoverCropIsTheCentreAtTheTargetsProportions)
{
    // The target's proportion is 0.82 and the source's 1.33, so the full height is kept and the
    // sides are cut: about 988 of 1600 stay, starting near 306. The next source is taller than its
    // target, so 1000 is cut from its top and bottom; with equal proportions nothing is cut.
    EXPECT_EQ(routePostCoverSource(QSizeF(1600, 1200), QSizeF(1260, 1530)), QRectF((1600 - 1200 * 1260.0 / 1530) / 2, 0, 1200 * 1260.0 / 1530, 1200));
    EXPECT_EQ(routePostCoverSource(QSizeF(1000, 3000), QSizeF(1000, 1000)), QRectF(0, 1000, 1000, 1000));
    EXPECT_EQ(routePostCoverSource(QSizeF(800, 800), QSizeF(400, 400)), QRectF(0, 0, 800, 800));
}

TEST(RoutePostLayout, thePreviewIsTheWindowsWidthLess48AtMost520AndAtMostHalfItsHeight)
{
    struct Case {
        QSizeF window;
        RoutePostRatio ratio;
        QSizeF preview;
    };
    // In the window of 1000 by 700 half the height, 350, decides, and the width follows: 350 ×
    // 1080 / 1350 = 280. In the one of 400 by 1400 the width of 352 decides, as even the story's
    // 625.8 stays below 700. A window of 40 would give -8, which becomes an empty size, not a
    // negative one.
    const Case cases[] = {
        {QSizeF(1000, 700), RoutePostRatio::square, QSizeF(350, 350)},
        {QSizeF(1000, 700), RoutePostRatio::portrait, QSizeF(280, 350)},
        {QSizeF(1000, 700), RoutePostRatio::story, QSizeF(196.875, 350)},
        {QSizeF(1000, 1400), RoutePostRatio::square, QSizeF(520, 520)},
        {QSizeF(400, 1400), RoutePostRatio::square, QSizeF(352, 352)},
        {QSizeF(400, 1400), RoutePostRatio::portrait, QSizeF(352, 440)},
        {QSizeF(400, 1400), RoutePostRatio::story, QSizeF(352, 352 * 1920 / 1080.0)},
        {QSizeF(40, 600), RoutePostRatio::story, QSizeF(0, 0)},
    };
    for (const Case& c : cases) {
        const QSizeF size = routePostPreviewSize(c.window, c.ratio);
        EXPECT_NEAR(size.width(), c.preview.width(), 1e-9);
        EXPECT_NEAR(size.height(), c.preview.height(), 1e-9);
    }
}

}  // namespace
}  // namespace vrex
