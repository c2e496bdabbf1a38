// Rendered pictures of the splash page, a card, an error view and an app bar in both modes,
// checked for the colours and shapes that should be there (no stored reference images: fonts differ
// between machines).
#include "core/theme/AppLogo.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/SplashScreen.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "platform/motion/MotionSettings.h"

#include <QDir>
#include <QHash>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vrex;

namespace {

// A page in the theme's background colour, as the router's pages stand on it.
class Page : public QWidget {
public:
    Page()
    {
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colorsOf(this).background);
    }
};

struct Picture {
    QImage image;
    // The most frequent colour and its share of the pixels.
    QRgb dominant = 0;
    double share = 0;
};

Picture take(QWidget& root, const QString& name)
{
    root.resize(root.size().isEmpty() ? QSize(480, 320) : root.size());
    root.show();
    QCoreApplication::processEvents();
    Picture picture;
    picture.image = root.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.image.constScanLine(y));
        for (int x = 0; x < picture.image.width(); ++x) ++counts[line[x]];
    }
    int best = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        if (it.value() > best) {
            best = it.value();
            picture.dominant = it.key();
        }
    }
    picture.share = double(best) / (picture.image.width() * picture.image.height());
    // For a look by eye: VREX_PICTURES_DIR=<folder> keeps the pictures there as PNG.
    const QString folder = qEnvironmentVariable("VREX_PICTURES_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        picture.image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
    return picture;
}

bool near(QRgb a, QColor b, int tolerance = 3)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

bool contains(const QImage& image, QColor colour, int tolerance = 3)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (near(image.pixel(x, y), colour, tolerance)) return true;
        }
    }
    return false;
}

class PicturesTest : public ::testing::TestWithParam<ThemeMode> {
protected:
    motion::ScopedDurationScale instant{0};
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colors() const { return GetParam() == ThemeMode::dark ? darkColors() : lightColors(); }
    void theme(QWidget& root) { (new ThemeHost(&root, false))->setMode(GetParam()); }
};

}  // namespace

TEST_P(PicturesTest, theSplashIsThePageBackgroundWithTheLogoAndTheBlueRing)
{
    SplashScreen splash;
    theme(splash);
    splash.resize(480, 320);
    const Picture picture = take(splash, QStringLiteral("splash-") + mode());
    EXPECT_TRUE(near(picture.dominant, colors().background, 0)) << std::hex << picture.dominant;
    EXPECT_GT(picture.share, 0.9);

    // The logo: 96 by 96, centred across, drawn (mostly not the background) with rounded corners.
    ASSERT_FALSE(appLogoPixmap().isNull());
    const QRect logo = splash.logo()->geometry();
    EXPECT_EQ(logo.size(), QSize(96, 96));
    EXPECT_EQ(logo.center().x(), splash.rect().center().x());
    int drawn = 0;
    for (int y = logo.top(); y <= logo.bottom(); ++y) {
        for (int x = logo.left(); x <= logo.right(); ++x) drawn += !near(picture.image.pixel(x, y), colors().background);
    }
    EXPECT_GT(drawn, 96 * 96 * 8 / 10);
    EXPECT_TRUE(near(picture.image.pixel(logo.topLeft() + QPoint(1, 1)), colors().background));

    // 28 px below it the ring, in the brand blue, whatever the mode.
    const QRect ring = splash.ring()->geometry();
    EXPECT_EQ(ring.top() - logo.bottom() - 1, 28);
    EXPECT_EQ(ring.size(), QSize(22, 22));
    EXPECT_TRUE(contains(picture.image.copy(ring), brand::blue, 24));
}

TEST_P(PicturesTest, theTwoModesPaintTheSamePageInTheirOwnColours)
{
    // A card with a title on the page background: the light picture is bright, the dark one dark.
    Page page;
    theme(page);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(new VrexCard(new StyledText(QStringLiteral("Boulder"), [](const AppTheme& t) {
        return t.text.titleLarge;
    }), {.padding = QMargins(16, 16, 16, 16)}));
    layout->addStretch(1);
    page.resize(320, 200);
    const Picture picture = take(page, QStringLiteral("card-") + mode());
    const QColor card = QColor::fromRgb(picture.image.pixel(40, 30));
    EXPECT_TRUE(near(card.rgba(), colors().surface, 2)) << std::hex << card.rgba();
    EXPECT_TRUE(contains(picture.image, colors().textPrimary, 40));
    double lightness = 0;
    for (int y = 0; y < picture.image.height(); ++y) {
        for (int x = 0; x < picture.image.width(); ++x) lightness += qGray(picture.image.pixel(x, y));
    }
    lightness /= picture.image.width() * picture.image.height();
    if (GetParam() == ThemeMode::dark) {
        EXPECT_LT(lightness, 60);
    } else {
        EXPECT_GT(lightness, 200);
    }
}

TEST_P(PicturesTest, theErrorViewStandsOnThePageWithItsMutedIconAndText)
{
    Page page;
    theme(page);
    auto* layout = new QVBoxLayout(&page);
    layout->addWidget(new AsyncErrorView(std::make_exception_ptr(std::runtime_error("x")), [] {}));
    page.resize(480, 320);
    const Picture picture = take(page, QStringLiteral("error-view-") + mode());
    EXPECT_TRUE(near(picture.dominant, colors().background, 0)) << std::hex << picture.dominant;
    EXPECT_TRUE(contains(picture.image, colors().textMuted, 24));
    EXPECT_TRUE(contains(picture.image, colors().textSecondary, 24));
}

TEST_P(PicturesTest, theAppBarIsFrostedOverThePage)
{
    Page page;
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
    const QColor expected(int(frosted.red() * a + under.red() * (1 - a) + 0.5),
                          int(frosted.green() * a + under.green() * (1 - a) + 0.5),
                          int(frosted.blue() * a + under.blue() * (1 - a) + 0.5));
    const QImage bar = picture.image.copy(0, 0, 480, 56);
    EXPECT_TRUE(near(bar.pixel(240, 5), expected)) << std::hex << bar.pixel(240, 5);
    EXPECT_TRUE(near(bar.pixel(470, 50), expected));
    EXPECT_TRUE(contains(bar, colors().textPrimary, 40));
    EXPECT_TRUE(near(picture.image.pixel(240, 100), under, 0));
}

namespace {
std::string modeName(const ::testing::TestParamInfo<ThemeMode>& mode)
{
    return mode.param == ThemeMode::dark ? "dark" : "light";
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(BothModes, PicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark), modeName);
