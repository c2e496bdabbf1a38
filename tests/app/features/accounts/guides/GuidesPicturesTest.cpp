// Rendered pictures of the trust notice and of the welcome guide (routed and reopened) in both
// modes, and of each guide picture, checked for the colours and shapes that should be there.
#include "core/routes/HoldType.h"
#include "core/theme/AppColors.h"
#include "core/widgets/KitScrollBars.h"
#include "features/accounts/presentation/GuidePainter.h"
#include "tests/app/features/accounts/guides/GuidesFixture.h"
#include "tests/support/Pictures.h"

#include <QPainter>

#include <cmath>
#include <numbers>

using namespace vrex;
using namespace vrex::testing;

namespace {

class GuidesPicturesTest : public GuidesTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colors() const { return GetParam() == ThemeMode::dark ? darkColors() : lightColors(); }
    QImage picture(const QString& name)
    {
        settle();
        return takePicture(*scope, name);
    }
};

TEST_P(GuidesPicturesTest, theTrustNotice)
{
    setFlag("trust_disclaimer_pending", true);
    openWindow(std::nullopt, QStringLiteral("/trust-disclaimer"), GetParam(), QSize(980, 760));
    ASSERT_TRUE(runUntil([&] { return trust() && !trust()->isChecking(); }));
    const QImage before = picture(QStringLiteral("trust-") + mode());
    EXPECT_TRUE(nearColour(before.pixel(4, 4), colors().background, 1));
    // The disabled button is grey, never the accent.
    const QRect buttonArea = placeOf(trust()->continueButton(), scope);
    EXPECT_EQ(buttonArea.height(), 56);
    EXPECT_FALSE(showsColour(before, brand::blue, buttonArea.adjusted(4, 4, -4, -4), 2));
    // The info circle is 72 wide and tinted with the accent.
    QWidget* emblem = nullptr;
    for (QWidget* child : trust()->content()->findChildren<QWidget*>()) {
        if (child->size() == QSize(72, 72)) emblem = child;
    }
    ASSERT_NE(emblem, nullptr);
    const QRect emblemArea = placeOf(emblem, scope);
    EXPECT_TRUE(showsColour(before, colors().accent, emblemArea, 2));
    // The column is centred and stays within its width.
    const QRect box = placeOf(trust()->agreeBox(), scope);
    EXPECT_NEAR(box.center().x(), scope->width() / 2, 40);
    EXPECT_LE(buttonArea.width(), 520);
    // Nothing lies below the bottom of the window: it all fits at this height.
    EXPECT_LE(buttonArea.bottom(), scope->height());

    click(trust()->agreeBox());
    click(trust()->dontShowAgainBox());
    const QImage after = picture(QStringLiteral("trust-agreed-") + mode());
    EXPECT_TRUE(showsColour(after, brand::blue, buttonArea.adjusted(4, 4, -4, -4), 2));
    const QRectF tick = trust()->agreeBox()->boxRect().translated(placeOf(trust()->agreeBox(), scope).topLeft());
    EXPECT_TRUE(nearColour(after.pixel(tick.toRect().topLeft() + QPoint(2, 2)), trust()->agreeBox()->checkedColour(), 6));
}

TEST_P(GuidesPicturesTest, theTrustNoticeScrollsWhenTheWindowIsLow)
{
    openWindow(std::nullopt, QStringLiteral("/trust-disclaimer"), GetParam(), QSize(980, 420));
    ASSERT_TRUE(runUntil([&] { return trust() && !trust()->isChecking(); }));
    const QImage image = picture(QStringLiteral("trust-low-") + mode());
    auto* scroll = qobject_cast<QScrollArea*>(trust()->content());
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    // The bar is the kit's: its handle in the mode's colours over the page, in the dark mode too.
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(drawsAsKitScrollBar(bar));
    const QRect place = placeOf(bar, scope);
    const QColor handle = over(withOpacity(colors().textSecondary, kitScrollBarMetrics::handleOpacity), colors().background);
    EXPECT_TRUE(nearColour(image.pixel(place.center().x(), place.top() + 20), handle, 4))
        << std::hex << image.pixel(place.center().x(), place.top() + 20);
    EXPECT_TRUE(nearColour(image.pixel(place.center().x(), place.bottom() - 2), colors().background, 2))
        << std::hex << image.pixel(place.center().x(), place.bottom() - 2);
    // The button is reached by scrolling, not squeezed.
    EXPECT_EQ(trust()->continueButton()->height(), 56);
}

TEST_P(GuidesPicturesTest, theWelcomeGuide)
{
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "reopened" : "routed");
        closeWindow();
        if (reopened) {
            openWindow(std::nullopt, QString(), GetParam(), QSize(980, 1640));
            openWelcomeGuide(view);
        } else {
            openWindow(std::nullopt, QStringLiteral("/welcome"), GetParam(), QSize(980, 1640));
        }
        ASSERT_TRUE(runUntil([&] { return welcome() && !welcome()->isChecking(); }));
        const QImage image = picture(QStringLiteral("welcome-") + (reopened ? QStringLiteral("reopened-") : QString()) + mode());
        EXPECT_TRUE(nearColour(image.pixel(4, image.height() - 4), colors().background, 1));
        // Every hold colour is there, in its full colour (the ring).
        for (const HoldType type : kHoldTypes) {
            auto* dot = welcome()->findChild<QWidget*>(QStringLiteral("welcomeHold-") + holdTypeName(type));
            ASSERT_NE(dot, nullptr);
            const QRect area = placeOf(dot, scope);
            EXPECT_TRUE(showsColour(image, argb(holdTypeArgb(type)), area, 8)) << holdTypeName(type).toStdString();
        }
        // The art panels carry the accent's faint tint over the card's surface.
        auto* panel = welcome()->findChild<GuideArtPanel*>(QStringLiteral("welcomeArt0"));
        ASSERT_NE(panel, nullptr);
        const QRect panelArea = placeOf(panel, scope);
        const QColor tint = over(withOpacity(brand::blue, 0.07), colors().surface);
        EXPECT_TRUE(nearColour(image.pixel(panelArea.left() + 14, panelArea.top() + 4), tint, 3));
        // The button at the bottom is the accent (always enabled), full width of the column.
        const QRect buttonArea = placeOf(welcome()->continueButton(), scope);
        EXPECT_TRUE(showsColour(image, brand::blue, buttonArea.adjusted(4, 4, -4, -4), 2));
        EXPECT_EQ(buttonArea.width(), 640);
        // The setter card is fully on screen, above the bottom block.
        const QRect setter = placeOf(welcome()->findChild<QWidget*>(QStringLiteral("welcomeSetterCard")), scope);
        EXPECT_LT(setter.bottom(), buttonArea.top());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, GuidesPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& param) { return param.param == ThemeMode::dark ? "dark" : "light"; });

// --- the guide pictures themselves ---

QImage guideArt(GuideArt art, QSize size = QSize(300, 92))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    GuidePainter(art).paint(painter, QSizeF(size));
    painter.end();
    keepPicture(image, QStringLiteral("guide-art-") + guideArtText(art).section(QLatin1Char('.'), 1));
    return image;
}

QPoint at(const QImage& image, double x, double y)
{
    return QPoint(static_cast<int>(x * image.width()), static_cast<int>(y * image.height()));
}

TEST(GuidePainterTest, eachPictureHasItsShapesWhereTheyBelong)
{
    const QColor accent = brand::blue;
    const QColor green = guideArtColours::green;
    const QColor amber = guideArtColours::amber;
    const QColor faint = over(withOpacity(accent, 0.16), Qt::white);

    const QImage walls = guideArt(GuideArt::walls);
    EXPECT_TRUE(nearColour(walls.pixel(at(walls, 0.5, 0.12)), amber, 2));
    EXPECT_TRUE(nearColour(walls.pixel(at(walls, 0.2, 0.4)), accent, 2));
    EXPECT_TRUE(nearColour(walls.pixel(at(walls, 0.82, 0.65)), accent, 2));
    EXPECT_TRUE(nearColour(walls.pixel(at(walls, 0.29, 0.86)), faint, 2));   // inside the left panel
    EXPECT_TRUE(nearColour(walls.pixel(at(walls, 0.5, 0.5)), Qt::white, 0));  // between the panels
    EXPECT_TRUE(nearColour(walls.pixel(at(walls, 0.05, 0.5)), Qt::white, 0));

    const QImage routes = guideArt(GuideArt::routes);
    EXPECT_TRUE(nearColour(routes.pixel(at(routes, 0.2, 0.8)), green, 2));
    EXPECT_TRUE(nearColour(routes.pixel(at(routes, 0.78, 0.2)), amber, 2));
    EXPECT_TRUE(nearColour(routes.pixel(at(routes, 0.5, 0.5)), accent, 2));
    EXPECT_TRUE(nearColour(routes.pixel(at(routes, 0.1, 0.4)), faint, 2));
    // On the line between two holds: the accent at 45 %.
    EXPECT_TRUE(nearColour(routes.pixel(at(routes, 0.28, 0.7)), over(withOpacity(accent, 0.45), Qt::white), 6));

    const QImage training = guideArt(GuideArt::training);
    const QPointF centre(150, 46);
    const double r = 0.36 * 92;
    const auto onRing = [&](double angle) {
        return QPoint(static_cast<int>(std::lround(centre.x() + r * std::cos(angle))),
                      static_cast<int>(std::lround(centre.y() + r * std::sin(angle))));
    };
    // Each arc's middle (clockwise from the right, the picture's y pointing down).
    EXPECT_TRUE(nearColour(training.pixel(onRing(-std::numbers::pi / 6)), green, 2));
    EXPECT_TRUE(nearColour(training.pixel(onRing(std::numbers::pi / 2)), accent, 2));
    EXPECT_TRUE(nearColour(training.pixel(onRing(7 * std::numbers::pi / 6)), amber, 2));
    // Inside the ring, away from the hands, nothing is painted.
    EXPECT_TRUE(nearColour(training.pixel(QPoint(static_cast<int>(150 - 0.5 * r), 46)), Qt::white, 0));
    EXPECT_TRUE(nearColour(training.pixel(QPoint(static_cast<int>(150 + 1.5 * r), 46)), Qt::white, 0));
    // The long hand points up.
    EXPECT_TRUE(nearColour(training.pixel(QPoint(150, static_cast<int>(46 - 0.4 * r))),
                           over(withOpacity(accent, 0.8), Qt::white), 6));

    const QImage friends = guideArt(GuideArt::friends);
    EXPECT_TRUE(nearColour(friends.pixel(at(friends, 0.3, 0.38)), accent, 2));
    EXPECT_TRUE(nearColour(friends.pixel(at(friends, 0.7, 0.38)), green, 2));
    EXPECT_TRUE(nearColour(friends.pixel(at(friends, 0.7, 0.85)), green, 2));  // the body
    EXPECT_TRUE(nearColour(friends.pixel(at(friends, 0.5, 0.5)), amber, 2));
    EXPECT_TRUE(nearColour(friends.pixel(at(friends, 0.42, 0.5)), over(withOpacity(accent, 0.5), Qt::white), 6));
}

TEST(GuidePainterTest, onlyAnotherPictureIsPaintedAgain)
{
    EXPECT_FALSE(GuidePainter(GuideArt::walls).shouldRepaint(GuidePainter(GuideArt::walls)));
    EXPECT_TRUE(GuidePainter(GuideArt::walls).shouldRepaint(GuidePainter(GuideArt::friends)));
    EXPECT_EQ(guideArtText(GuideArt::training), QStringLiteral("GuideArt.training"));
}

TEST(HoldTypeTest, rolesKeepTheirOrderNamesAndColours)
{
    const std::vector<std::pair<HoldType, std::pair<const char*, quint32>>> table{
        {HoldType::start, {"start", 0xFF00C853}},   {HoldType::movement, {"movement", 0xFF1A73E8}},
        {HoldType::top, {"top", 0xFFFFB300}},       {HoldType::feet, {"feet", 0xFF546E7A}},
        {HoldType::zone, {"zone", 0xFF9C27B0}},     {HoldType::forbidden, {"forbidden", 0xFFE53935}},
    };
    ASSERT_EQ(kHoldTypes.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& [type, row] = table[i];
        EXPECT_EQ(kHoldTypes[i], type);
        EXPECT_EQ(holdTypeIndex(type), static_cast<int>(i));
        EXPECT_EQ(holdTypeName(type), QString::fromLatin1(row.first));
        EXPECT_EQ(holdTypeArgb(type), row.second);
        EXPECT_EQ(holdTypeFromName(QString::fromLatin1(row.first)), type);
    }
    // Names are case-sensitive; anything else reads as a movement hold where a fallback is wanted.
    EXPECT_EQ(holdTypeFromName(QStringLiteral("Start")), std::nullopt);
    EXPECT_EQ(holdTypeFromName(QString()), std::nullopt);
    EXPECT_EQ(holdTypeFromNameOr(QStringLiteral("Start")), HoldType::movement);
    EXPECT_EQ(holdTypeFromNameOr(QStringLiteral("?"), HoldType::feet), HoldType::feet);
}

}  // namespace
