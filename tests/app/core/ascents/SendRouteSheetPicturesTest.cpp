// Pictures of the send sheet, a flash with its opinions and a send after attempts without a
// grade, in light and dark, checked for the colours that must be there and for nothing cut off.
// VREX_PICTURES_DIR=<folder> keeps them as PNG.
#include "core/theme/AppColors.h"
#include "tests/app/core/ascents/SheetFixture.h"
#include "tests/support/Pictures.h"

namespace vrex::testing {
namespace {

const QColor kFlashOrange = QColor::fromRgba(0xFFC2410C);
const QColor kBrandBlue = QColor::fromRgba(0xFF1769CC);

class SendSheetPicturesTest : public SendSheetTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    void SetUp() override
    {
        SendSheetTest::SetUp();
        theme->setMode(GetParam());
        settle();
    }
    bool dark() const { return GetParam() == ThemeMode::dark; }
    QString mode() const { return dark() ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colors() const { return dark() ? darkColors() : lightColors(); }
    QRect placeInWindow(const QWidget* widget) const { return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size()); }

    // Everything the sheet shows lies inside it, and it is as high as its content.
    void expectWhole(const QImage& picture)
    {
        const QRect area = placeInWindow(sheet());
        EXPECT_TRUE(showsColour(picture, colors().surface, area));
        EXPECT_TRUE(area.contains(placeInWindow(sheet()->message())));
        EXPECT_TRUE(area.contains(placeInWindow(sheet()->confirmButton())));
        for (auto* button : sheet()->opinionButtons()) EXPECT_TRUE(area.contains(placeInWindow(button)));
        EXPECT_LE(area.bottom() - placeInWindow(sheet()->confirmButton()).bottom(), bottomSheetMetrics::paddingBottom + 4);
        EXPECT_EQ(area.bottom(), root->height() - 1) << "it rises from the bottom";
    }
};

TEST_P(SendSheetPicturesTest, aFlashWithItsOpinions)
{
    const auto shown = open(0, QStringLiteral("harder"), QStringLiteral("6A+"));
    ASSERT_NE(sheet(), nullptr);
    const QImage picture = takePicture(*root, QStringLiteral("send-sheet-flash-") + mode());
    expectWhole(picture);
    // Inside the keyboard's focus ring around it.
    const QRect button = placeInWindow(sheet()->confirmButton()).adjusted(4, 4, -4, -4);
    EXPECT_TRUE(showsColour(picture, kFlashOrange, button));
    EXPECT_FALSE(showsColour(picture, kBrandBlue, button, 12));
    // The message on a light orange tint over the surface.
    const QRect message = placeInWindow(sheet()->message());
    const QColor tint = over(withOpacity(kFlashOrange, sendRouteSheetMetrics::messageTintOpacity), colors().surface);
    EXPECT_TRUE(showsColour(picture, tint, message.adjusted(4, 4, -4, -4), 4));
    // The selected opinion in the brand blue, the others without it.
    EXPECT_TRUE(showsColour(picture, kBrandBlue, placeInWindow(opinion("harder")), 12));
    EXPECT_FALSE(showsColour(picture, kBrandBlue, placeInWindow(opinion("easier")), 12));
    const QColor selectedFill = over(withOpacity(kBrandBlue, sendOpinionMetrics::selectedFillOpacity), colors().surface);
    EXPECT_TRUE(showsColour(picture, selectedFill, placeInWindow(opinion("harder")).adjusted(6, 6, -6, -6), 4));
}

TEST_P(SendSheetPicturesTest, aSendAfterAttemptsOfAnUngradedRoute)
{
    const auto shown = open(4, std::nullopt, QStringLiteral("?"));
    ASSERT_NE(sheet(), nullptr);
    const QImage picture = takePicture(*root, QStringLiteral("send-sheet-attempts-") + mode());
    expectWhole(picture);
    EXPECT_TRUE(showsColour(picture, kBrandBlue, placeInWindow(sheet()->confirmButton())));
    EXPECT_FALSE(showsColour(picture, kFlashOrange, placeInWindow(sheet()), 12));
    const QColor tint = over(withOpacity(kBrandBlue, sendRouteSheetMetrics::messageTintOpacity), colors().surface);
    EXPECT_TRUE(showsColour(picture, tint, placeInWindow(sheet()->message()).adjusted(4, 4, -4, -4), 4));
}

INSTANTIATE_TEST_SUITE_P(Modes, SendSheetPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& param) {
                             return std::string(param.param == ThemeMode::dark ? "dark" : "light");
                         });

}  // namespace
}  // namespace vrex::testing
