// Rendered pictures of the plan with the route's dot: the dot where the position says at several
// sizes and proportions, and the loading, shown and failed plans and the position section in both
// modes (VREX_PICTURES_DIR=<folder> keeps them as PNG).
#include "core/routes/widgets/MapPositionSection.h"
#include "core/routes/widgets/RouteMapDotPainter.h"
#include "core/routes/widgets/RouteMapPositionImage.h"
#include "core/theme/ProgressRing.h"
#include "core/widgets/images/AdaptiveRatioImage.h"
#include "core/widgets/images/ImageView.h"
#include "tests/app/core/routes/widgets/RouteMapFixture.h"
#include "tests/support/Pictures.h"

#include <QImage>
#include <QPainter>

using namespace vrex;
using vrex::testing::nearColour;
using vrex::testing::over;
using vrex::testing::planOf;
using vrex::testing::runUntil;
using vrex::testing::showsColour;

namespace {

const QColor planColour(90, 170, 110);

QColor dotColourOver(QColor under) { return over(withOpacity(routeMapDotLook::fill, routeMapDotLook::fillOpacity), under); }

int brightness(QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel); }

// The box around every pixel of the dot's own colour.
QRect dotPixelsIn(const QImage& picture, QColor dot)
{
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (nearColour(picture.pixel(x, y), dot, 8)) box |= QRect(x, y, 1, 1);
    return box;
}

bool planShown(const RouteMapPositionImage* image)
{
    const ImageView* view = image->plan()->imageView();
    return view && view->phase() != ImageView::Phase::loading;
}

class RouteMapDotPictureTest : public vrex::testing::RouteMapTest {};

class RouteMapStatesPictureTest : public vrex::testing::RouteMapTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    RouteMapStatesPictureTest() : RouteMapTest(GetParam()) {}
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colors() const { return GetParam() == ThemeMode::dark ? darkColors() : lightColors(); }
};

}  // namespace

TEST_F(RouteMapDotPictureTest, theDotIsDrawnWhereThePositionSaysAtEverySizeAndProportion)
{
    struct Case {
        const char* name;
        QSize plan;
        int width;
        QSize shown;
        double x;
        double y;
    };
    const Case cases[] = {
        {"wide", {600, 300}, 300, {300, 150}, 0.5, 0.5},
        {"tall", {300, 600}, 160, {160, 320}, 0.25, 0.8},
        {"wider-than-3", {3000, 600}, 360, {360, 120}, 0.9, 0.2},
        {"small-square", {400, 400}, 100, {100, 100}, 0.3, 0.7},
        {"taller-than-0-4", {200, 1000}, 120, {120, 300}, 0.5, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".png");
        server_.script(name, {{200, planOf(c.plan.width(), c.plan.height(), planColour)}});
        auto* image = new RouteMapPositionImage({.imageUrl = server_.urlOf(name), .x = c.x, .y = c.y, .borderRadius = 16},
                                                page.get());
        ASSERT_TRUE(runUntil([&] { return planShown(image); }));
        image->setGeometry(0, 0, c.width, image->heightForWidth(c.width));
        image->show();  // the page is shown from the second case on
        ASSERT_EQ(image->size(), c.shown);
        page->resize(c.shown);
        const QImage picture = vrex::testing::takePicture(*page, QStringLiteral("route-map-dot-") + QString::fromLatin1(c.name));
        delete image;

        const QPoint centre(int(c.x * c.shown.width()), int(c.y * c.shown.height()));
        // The dot's colour is only round the point, and centred on it.
        const QRect dot = dotPixelsIn(picture, dotColourOver(planColour));
        ASSERT_FALSE(dot.isEmpty());
        EXPECT_LE(std::abs(dot.center().x() - centre.x()), 1) << dot.center().x();
        EXPECT_LE(std::abs(dot.center().y() - centre.y()), 1) << dot.center().y();
        EXPECT_LE(dot.width(), 2 * 9 + 1);
        EXPECT_GE(dot.width(), 2 * 8);
        // The white ring at the dot's radius, on each side.
        for (const QPoint side : {QPoint(10, 0), QPoint(-10, 0), QPoint(0, 9), QPoint(0, -10)})
            EXPECT_TRUE(nearColour(picture.pixel(centre + side), Qt::white, 24)) << side.x() << "," << side.y();
        // The shadow: darker just below the ring than above it, and gone a little further out.
        EXPECT_LT(brightness(picture.pixel(centre + QPoint(0, 12))), brightness(picture.pixel(centre + QPoint(0, -13))));
        EXPECT_LT(brightness(picture.pixel(centre + QPoint(0, 12))), brightness(planColour.rgb()) - 20);
        EXPECT_TRUE(nearColour(picture.pixel(centre + QPoint(0, 22)), planColour, 4));
        EXPECT_TRUE(nearColour(picture.pixel(centre + QPoint(19, 0)), planColour, 4));
    }
}

TEST_F(RouteMapDotPictureTest, aPlanWiderThanTheBoundsIsCroppedAtItsSides)
{
    // Red at both ends of a 3000 × 600 plan, green between: at 3 : 1 the ends are cut off.
    QImage plan(3000, 600, QImage::Format_RGB32);
    plan.fill(planColour);
    QPainter(&plan).fillRect(0, 0, 550, 600, Qt::red);
    QPainter(&plan).fillRect(2450, 0, 550, 600, Qt::red);
    server_.script("ends.png", {{200, fixtures::encode(plan, "PNG")}});
    auto* image = new RouteMapPositionImage({.imageUrl = server_.urlOf("ends.png")}, page.get());
    ASSERT_TRUE(runUntil([&] { return planShown(image); }));
    image->setGeometry(0, 0, 300, image->heightForWidth(300));
    page->resize(300, 100);
    const QImage picture = vrex::testing::takePicture(*page, QStringLiteral("route-map-cropped"));
    EXPECT_EQ(image->height(), 100);
    EXPECT_FALSE(showsColour(picture, Qt::red, {}, 40));
    EXPECT_TRUE(nearColour(picture.pixel(1, 50), planColour, 4));
    EXPECT_TRUE(nearColour(picture.pixel(298, 50), planColour, 4));
    // Half of a pair of fractions alone draws no dot.
    image->setPosition(0.5, std::nullopt);
    const QImage without = vrex::testing::takePicture(*page, QStringLiteral("route-map-no-dot"));
    EXPECT_FALSE(showsColour(without, dotColourOver(planColour), {}, 8));
}

TEST_P(RouteMapStatesPictureTest, loadingShownAndFailedPlansAndTheSectionInBothModes)
{
    server_.script("plan.png", {{200, planOf(600, 400, planColour)}});
    server_.script("broken.png", {{500, "no"}});
    page->resize(3 * 176 + 16, 16 + 160 + 16 + 300);
    constexpr int cellWidth = 160;
    const auto column = [](int i) { return 16 + i * 176; };

    auto* loading = new RouteMapPositionImage({.imageUrl = pendingUrl(), .x = 0.5, .y = 0.5, .borderRadius = 16}, page.get());
    auto* shown = new RouteMapPositionImage({.imageUrl = server_.urlOf("plan.png"), .x = 0.3, .y = 0.6, .borderRadius = 16},
                                            page.get());
    auto* failed = new RouteMapPositionImage({.imageUrl = server_.urlOf("broken.png"), .x = 0.75, .y = 0.25, .borderRadius = 16},
                                             page.get());
    auto* section = new MapPositionSection({.wallId = QStringLiteral("o-sloup"),
                                            .imageUrl = server_.urlOf("plan.png"),
                                            .mapX = 0.8,
                                            .mapY = 0.5,
                                            .onChanged = [](double, double) {}},
                                           page.get());
    ASSERT_TRUE(runUntil([&] { return planShown(shown) && planShown(failed) && planShown(section->picker()); }));
    loading->setGeometry(column(0), 16, cellWidth, loading->heightForWidth(cellWidth));
    shown->setGeometry(column(1), 16, cellWidth, shown->heightForWidth(cellWidth));
    failed->setGeometry(column(2), 16, cellWidth, failed->heightForWidth(cellWidth));
    const int row2 = 16 + 160 + 16;
    section->setGeometry(16, row2, 2 * 176 - 16, section->heightForWidth(2 * 176 - 16));
    EXPECT_EQ(loading->height(), 160);
    EXPECT_EQ(shown->height(), 107);  // 3 : 2
    EXPECT_EQ(failed->height(), 160);  // square
    // The resting look: the picker, the page's one focusable widget, would take the focus.
    section->picker()->setFocusPolicy(Qt::NoFocus);
    const QImage picture = vrex::testing::takePicture(*page, QStringLiteral("route-map-states-") + mode());

    const QColor background = colors().background;
    const QColor tint = over(withOpacity(brand::blue, routeMapImageLook::tintOpacity), background);
    // Loading: the tinted box with the small ring in its middle; the dot waits for the plan.
    EXPECT_TRUE(nearColour(picture.pixel(column(0) + 20, 40), tint, 2)) << std::hex << picture.pixel(column(0) + 20, 40);
    const QRect ring = loading->findChild<ProgressRing*>()->geometry().translated(loading->plan()->mapTo(page.get(), QPoint()));
    EXPECT_EQ(ring.center(), QRect(column(0), 16, cellWidth, 160).center());
    EXPECT_TRUE(nearColour(picture.pixel(column(0), 16), background, 2));  // the rounded corner
    // Shown: the plan with its dot, corners rounded.
    EXPECT_TRUE(nearColour(picture.pixel(column(1) + 130, 30), planColour, 4));
    EXPECT_TRUE(nearColour(picture.pixel(column(1) + 48, 16 + 64), dotColourOver(planColour), 8));
    EXPECT_TRUE(nearColour(picture.pixel(column(1), 16), background, 2));
    // Failed: the tinted square with the broken-image glyph in the accent, the dot still on it.
    EXPECT_TRUE(nearColour(picture.pixel(column(2) + 10, 16 + 150), tint, 2));
    const QRect glyph(column(2) + 80 - 16, 16 + 80 - 16, 32, 32);
    EXPECT_TRUE(showsColour(picture, colors().accent, glyph, 6));
    EXPECT_TRUE(nearColour(picture.pixel(column(2) + 120, 16 + 40), dotColourOver(tint), 8));
    // The section: its title above the rounded plan, the dot at its place on it.
    const MapPositionPicker* picker = section->picker();
    const QRect plan(picker->mapTo(page.get(), QPoint()), picker->size());
    EXPECT_GT(plan.top(), row2 + section->title()->height());
    EXPECT_TRUE(nearColour(picture.pixel(plan.left() + int(0.8 * plan.width()), plan.top() + plan.height() / 2),
                           dotColourOver(planColour), 8));
    EXPECT_TRUE(nearColour(picture.pixel(plan.topLeft()), background, 2));
    EXPECT_TRUE(showsColour(picture, colors().textPrimary, QRect(16, row2, 200, section->title()->height()), 40) ||
                showsColour(picture, colors().textSecondary, QRect(16, row2, 200, section->title()->height()), 40));
}

std::string routeMapModeName(const ::testing::TestParamInfo<ThemeMode>& mode)
{
    return mode.param == ThemeMode::dark ? "dark" : "light";
}

INSTANTIATE_TEST_SUITE_P(Modes, RouteMapStatesPictureTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         routeMapModeName);
