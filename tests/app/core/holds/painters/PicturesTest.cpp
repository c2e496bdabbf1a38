// Rendered pictures of the hold layers over a wall-like photo and of focused thumbnails, in both
// modes (VREX_PICTURES_DIR=<folder> keeps them as PNG), checked for the colours that should be there.
#include "core/holds/painters/FocusDimPainter.h"
#include "core/holds/painters/FocusedThumb.h"
#include "core/holds/painters/HoldDrawing.h"
#include "core/holds/painters/HoldOverlayPainter.h"
#include "core/holds/painters/HoldPainter.h"
#include "core/holds/painters/ReadOnlyHoldOverlayPainter.h"
#include "core/holds/painters/ScanPainter.h"
#include "core/holds/painters/StrokePainter.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/images/VrexCachedImage.h"
#include "platform/motion/MotionSettings.h"
#include "tests/app/core/holds/painters/PaintersFixture.h"
#include "tests/app/core/images/ImagesFixture.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/Pictures.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QRandomGenerator>

using namespace vrex;
using vrex::testing::holdAt;
using vrex::testing::nearColour;
using vrex::testing::ringOutline;
using vrex::testing::runUntil;
using vrex::testing::showsColour;

namespace {

// A climbing wall: a grey-beige panel with bolt holes and scattered resin holds.
QImage holdPicturesWall(QSize size)
{
    // RGB32 has no alpha channel and starts with undefined pixels; the gradient fill below covers
    // the full rectangle, so none of them show.
    QImage wall(size, QImage::Format_RGB32);
    QPainter p(&wall);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient panel(0, 0, size.width(), size.height());
    panel.setColorAt(0, QColor(0xC9, 0xBF, 0xAE));
    panel.setColorAt(1, QColor(0x8E, 0x86, 0x7A));
    p.fillRect(wall.rect(), panel);
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    // The step is an integer division: a width of 480 gives lines at 0, 60, 120 and so on up to
    // 420. A width below 8 would make the step 0 and the loop endless.
    for (int x = 0; x < size.width(); x += size.width() / 8) p.drawLine(x, 0, x, size.height());
    p.setPen(Qt::NoPen);
    // The fixed seed repeats the same number sequence on every run, so a given size gives the same
    // wall. Another draw added in these loops would shift everything that follows it.
    QRandomGenerator random(11);
    for (int i = 0; i < 120; ++i) {
        p.setBrush(QColor(40, 40, 40, 120));
        p.drawEllipse(QPointF(random.bounded(size.width()), random.bounded(size.height())), 2, 2);
    }
    const QColor resin[] = {QColor(0xD9, 0x6C, 0x2B), QColor(0x3E, 0x6E, 0x9E), QColor(0xE8, 0xE2, 0x4A),
                            QColor(0x5A, 0x3C, 0x2E), QColor(0xEE, 0xEE, 0xEE)};
    for (int i = 0; i < 40; ++i) {
        // The index cycles through the five resin colours, giving eight holds of each; the 5 has
        // to match the array's length.
        p.setBrush(resin[i % 5]);
        const QPointF c(random.bounded(size.width()), random.bounded(size.height()));
        // The upper bound is exclusive, so the horizontal radius is 6 to 15 and the vertical one 5
        // to 12. Centres may lie near an edge, where the image clips the ellipse.
        p.drawEllipse(c, 6 + random.bounded(10), 5 + random.bounded(8));
    }
    return wall;
}

// Every type in every size, circles in the top half and outlines in the bottom half.
QList<RoutePoint> holdPicturesHolds()
{
    QList<RoutePoint> points;
    // The type picks the column and the size the row, as fractions of the photo: x is 0.08, 0.248,
    // 0.416 and so on. A seventh type would land at 1.088, outside the photo.
    for (int t = 0; t < int(kHoldTypes.size()); ++t) {
        for (int s = 0; s < int(kHoldMarkerSizes.size()); ++s) {
            const double x = 0.08 + 0.168 * t;
            const double y = 0.1 + 0.13 * s;
            // A circle and its outline are added as a pair, so circles have even indices and
            // outlines odd ones. The indices given to HoldPainter below rely on this order.
            points << holdAt(x, y, kHoldTypes[t], kHoldMarkerSizes[s]);
            const double oy = 0.55 + 0.14 * s;
            const double rx = 0.02 + 0.012 * s;
            points << holdAt(x, oy, kHoldTypes[t], kHoldMarkerSizes[s], ringOutline(x, oy, rx, rx * 1.2, 7 + t));
        }
    }
    return points;
}

// Becomes the last part of the test's name; GoogleTest accepts letters, digits and underscores
// there and needs a different name for each parameter.
std::string holdPicturesModeName(const ::testing::TestParamInfo<ThemeMode>& mode)
{
    return mode.param == ThemeMode::dark ? "dark" : "light";
}

// Joins the image fixture with a theme parameter, so a TEST_P body runs once per mode and takes
// both its expected colours and its picture's file name from GetParam().
class HoldPicturesTest : public vrex::testing::ImagesTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    // Being a member, the scale of 0 is in place before the test body starts and lasts until the
    // fixture is destroyed.
    motion::ScopedDurationScale instant{0};
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colors() const { return GetParam() == ThemeMode::dark ? darkColors() : lightColors(); }
};

}  // namespace

// Calls the painters directly on an image, without widgets or an event loop, so the colours found
// come from their paint methods and the wall alone.
TEST_P(HoldPicturesTest, theEditorLayersAndTheOverlaysOverAWall)
{
    const QSize photo(480, 360);
    const QImage wall = holdPicturesWall(photo);
    const QList<RoutePoint> points = holdPicturesHolds();
    ScannedHolds scanned;
    QRandomGenerator random(3);
    for (int i = 0; i < 14; ++i) {
        // The random part lies in 0 up to 0.9, so centres stay between 0.05 and 0.95 and rings of
        // 0.025 by 0.03 fit inside the photo.
        const double x = 0.05 + random.bounded(0.9);
        const double y = 0.05 + random.bounded(0.9);
        scanned << ScannedHold{ringOutline(x, y, 0.025, 0.03, 10), x, y, 0.002};
    }
    // The list is flat, x then y: five points from (0.62, 0.42) to (0.8, 0.52). The rectangle
    // searched for white at the end encloses them, so move both together.
    LassoStroke stroke{QList<double>{0.62, 0.42, 0.7, 0.38, 0.8, 0.4, 0.86, 0.47, 0.8, 0.52}};
    TransformationController zoom{QTransform()};

    // Three panels side by side on the page: the editor (dimmed by 0.25, with scans and a lasso),
    // read-only, read-only in focus mode over a photo dimmed by 0.5.
    const int gap = 16;
    // With a 480 by 360 photo the page is 1504 by 392, and the panels start at x 16, 512 and 1008.
    QImage page(QSize(3 * photo.width() + 4 * gap, photo.height() + 2 * gap), QImage::Format_ARGB32_Premultiplied);
    page.fill(colors().background);
    QPainter p(&page);
    // Saving and restoring around the layers undoes the translation and any painter state they
    // leave behind; otherwise the second panel's offset would add to the first.
    auto panel = [&](int index, const std::function<void(QPainter&)>& layers) {
        p.save();
        p.translate(gap + index * (photo.width() + gap), gap);
        p.drawImage(0, 0, wall);
        layers(p);
        p.restore();
    };
    panel(0, [&](QPainter& q) {
        // The dim goes first so that the scans, lasso and holds painted after it lie on top.
        FocusDimPainter({.points = points, .dim = 0.25, .radius = 8}).paint(q, QSizeF(photo));
        ScanPainter({.holds = scanned, .transform = &zoom}).paint(q, QSizeF(photo));
        StrokePainter({.stroke = &stroke, .transform = &zoom}).paint(q, QSizeF(photo));
        // In the paired order, index 2 is the circle of the second pair and index 5 the outline of
        // the third.
        HoldPainter({.points = points, .transform = &zoom, .dragIndex = 2, .overlaps = {5}}).paint(q, QSizeF(photo));
    });
    panel(1, [&](QPainter& q) { ReadOnlyHoldOverlayPainter({.points = points}).paint(q, QSizeF(photo)); });
    panel(2, [&](QPainter& q) {
        FocusDimPainter({.points = points, .dim = 0.5, .radius = 9}).paint(q, QSizeF(photo));
        ReadOnlyHoldOverlayPainter({.grow = 1.35, .focus = true, .points = points}).paint(q, QSizeF(photo));
    });
    // Painting on the page has to end before its pixels are converted and read.
    p.end();
    const QImage picture = page.convertToFormat(QImage::Format_ARGB32);
    vrex::testing::keepPicture(picture, QStringLiteral("hold-layers-") + mode());

    // The page's own background around the panels; every type's colour in every panel.
    EXPECT_TRUE(nearColour(picture.pixel(4, 4), colors().background, 1));
    // The expectations don't stop the loop, so one run reports every missing colour, with the type
    // from the trace and the panel's index.
    for (int index = 0; index < 3; ++index) {
        const QRect area(gap + index * (photo.width() + gap), gap, photo.width(), photo.height());
        for (const HoldType type : kHoldTypes) {
            SCOPED_TRACE(holdTypeName(type).toStdString());
            EXPECT_TRUE(showsColour(picture, holdTypeColour(type), area, 14)) << "panel " << index;
        }
    }
    // The editor's lasso is white over the photo; the read-only panel has none.
    const QRect lasso(gap + int(0.62 * photo.width()), gap + int(0.36 * photo.height()), int(0.25 * photo.width()), int(0.2 * photo.height()));
    // The rectangle is offset by the gap alone, which keeps it in the first panel: from (313,
    // 145), 120 wide and 72 high.
    EXPECT_TRUE(showsColour(picture, Qt::white, lasso, 6));
}

TEST_P(HoldPicturesTest, focusedThumbnailsAt48And62)
{
    QByteArray jpeg;
    {
        // The buffer writes straight into the byte array; the block ends its life before the bytes
        // are handed to the server.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        holdPicturesWall(QSize(800, 600)).save(&buffer, "JPEG", 90);
    }
    server_.script("thumb.jpg", {{200, jpeg}});
    // The route's holds sit in the lower left of the photo.
    const QList<RoutePoint> points{
        holdAt(0.2, 0.7, HoldType::start, HoldMarkerSize::large), holdAt(0.28, 0.6, HoldType::movement),
        holdAt(0.33, 0.52, HoldType::movement, HoldMarkerSize::small), holdAt(0.24, 0.8, HoldType::feet),
        holdAt(0.4, 0.45, HoldType::top, HoldMarkerSize::large, ringOutline(0.4, 0.45, 0.03, 0.035)),
        holdAt(0.3, 0.65, HoldType::forbidden, HoldMarkerSize::large)};

    // The theme host and the layout's widgets become children of this stack object and are deleted
    // with it.
    vrex::testing::BackgroundPage root;
    (new ThemeHost(&root, false))->setMode(GetParam());
    auto* row = new QHBoxLayout(&root);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    auto* small = new FocusedThumb({.url = server_.urlOf("thumb.jpg"), .points = points, .side = 48, .decodeWidth = 300});
    auto* large = new FocusedThumb({.url = server_.urlOf("thumb.jpg"), .points = points, .side = 62, .decodeWidth = 380});
    // Without a URL there is no image to wait for, so this one is left out of the wait below and
    // just appears in the picture.
    auto* bare = new FocusedThumb({.url = std::nullopt, .points = points, .side = 62, .decodeWidth = 380});
    row->addWidget(small, 0, Qt::AlignTop);
    row->addWidget(large, 0, Qt::AlignTop);
    row->addWidget(bare, 0, Qt::AlignTop);
    row->addStretch(1);
    // The height is the 62 pixel thumbnail plus two margins of 16. The thumbnails, gaps and
    // margins need 236 of the 260 in width; the stretch takes up the rest.
    root.resize(260, 94);
    // The checks run from the outside in and stop at the first null, so the function can be polled
    // while the image is still loading.
    auto shown = [](FocusedThumb* thumb) {
        return thumb->isFocused() && thumb->image() && thumb->image()->image() &&
               thumb->image()->image()->phase() == ImageView::Phase::shown;
    };
    ASSERT_TRUE(runUntil([&] { return shown(small) && shown(large); }));
    const QImage picture = vrex::testing::takePicture(root, QStringLiteral("focused-thumbs-") + mode());

    EXPECT_EQ(small->size(), QSize(48, 48));
    EXPECT_EQ(large->size(), QSize(62, 62));
    // The position is relative to the root, as are the picture's pixels. right() is the last
    // column inside, so 4 further on falls in the 16 pixel gap.
    const QRect largeArea = vrex::testing::placeOf(large, &root);
    // Zoomed in: the start green and the top amber show; forbidden holds are left out.
    EXPECT_TRUE(showsColour(picture, holdTypeColour(HoldType::start), largeArea, 40));
    EXPECT_TRUE(showsColour(picture, holdTypeColour(HoldType::top), largeArea, 40));
    // The tolerance is tighter than in the two checks above, so that a merely similar colour is
    // less likely to count as the forbidden one.
    EXPECT_FALSE(showsColour(picture, holdTypeColour(HoldType::forbidden), largeArea, 20));
    // Nothing outside the square: the page background right beside it.
    EXPECT_TRUE(nearColour(picture.pixel(largeArea.right() + 4, largeArea.center().y()), colors().background, 2));
}

INSTANTIATE_TEST_SUITE_P(Modes, HoldPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         holdPicturesModeName);
