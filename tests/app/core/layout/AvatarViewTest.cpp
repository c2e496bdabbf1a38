// The one round picture of a person: what it shows for an initial or none, the
// badge its look allows, the veil of a tappable one, the accent tint, and pictures in both modes.
#include "core/support/SupportTiers.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/layout/AvatarView.h"
#include "platform/motion/MotionSettings.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QHBoxLayout>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace vrex;
using vrex::testing::placeOf;
using vrex::testing::showsColour;

// Checks the avatar first through its own accessors and then in rendered pictures. The plain test
// builds one avatar per row of a table and reads back which of icon, initial and badge came out,
// and at what geometry. The picture tests run once per theme mode: each lays avatars out on a
// themed page, takes a picture and looks for expected colours inside each avatar's circle. Those
// colours are computed as a translucent tint laid over the page background, so page, theme and
// look have to agree.
TEST(AvatarView, showsWhatItIsGivenInItsLook)
{
    struct Case {
        const char* name;
        AvatarLook look;
        QString initial;
        bool tier;
        bool personIcon;
        bool badge;
        int side;
    };
    // The side is twice the radius plus twice the margin: 2 * 22 + 2 * 1 = 46 and 2 * 20 + 2 * 3 =
    // 46, while the last row sets no margin and gets 2 * 18 = 36. A badge needs both a tier and a
    // badge size in the look: the first row lacks the size, the last one the tier.
    const Case cases[] = {
        {"icon, no badge room", AvatarLook{.radius = 22, .margin = 1}, {}, true, true, false, 46},
        {"initial with a badge", AvatarLook{.radius = 20, .margin = 3, .badgeSize = 16}, "A", true, false, true, 46},
        {"initial without a tier", AvatarLook{.radius = 18, .badgeSize = 12}, "A", false, false, false, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AvatarView avatar(c.look);
        avatar.setInitial(c.initial);
        // A null tier stands for a person without one.
        avatar.setTier(c.tier ? supportTierById(QStringLiteral("quickdraw")) : nullptr);
        EXPECT_EQ(avatar.showsPersonIcon(), c.personIcon);
        EXPECT_EQ(avatar.badge() != nullptr, c.badge);
        EXPECT_FALSE(avatar.showsPhoto());
        EXPECT_EQ(avatar.size(), QSize(c.side, c.side));
        EXPECT_EQ(avatar.circle(), QRectF(c.look.margin, c.look.margin, 2 * c.look.radius, 2 * c.look.radius));
        if (avatar.badge()) EXPECT_EQ(avatar.badge()->pos(), QPoint(0, 0));
    }
}

class AvatarPicturesTest : public ::testing::TestWithParam<ThemeMode> {
protected:
    motion::ScopedDurationScale instant{0};
    // Ends each picture's name, so the light and dark runs keep separate pictures.
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colours() const { return GetParam() == ThemeMode::dark ? darkColors() : lightColors(); }
};

TEST_P(AvatarPicturesTest, tintedCirclesWithTheInitialOrTheIconInTheAccent)
{
    vrex::testing::BackgroundPage page;
    (new ThemeHost(&page, false))->setMode(GetParam());
    auto* row = new QHBoxLayout(&page);
    row->setContentsMargins(16, 16, 16, 16);
    auto* initial = new AvatarView(AvatarLook{.radius = 24, .margin = 3, .badgeSize = 16, .initialSize = 20});
    initial->setInitial(QStringLiteral("K"));
    initial->setTier(supportTierById(QStringLiteral("quickdraw")));
    auto* icon = new AvatarView(AvatarLook{.radius = 24, .margin = 1});
    // An empty callback is enough to make this avatar tappable; the tint and accent must still
    // show in its circle.
    icon->setOnTap([] {});
    row->addWidget(initial);
    row->addWidget(icon);
    row->addStretch(1);
    page.resize(160, 84);
    const QImage picture = vrex::testing::takePicture(page, QStringLiteral("avatar_view_") + mode());
    // The base is the brand blue in both modes; only the background beneath it changes with the
    // theme.
    const QColor tint = vrex::testing::over(withOpacity(brand::blue, 0.12), colours().background);
    for (AvatarView* avatar : {initial, icon}) {
        // The circle is in the avatar's own coordinates, so it is moved by the avatar's place on
        // the page before the picture is searched.
        const QRect circle = avatar->circle().toRect().translated(placeOf(avatar, &page).topLeft());
        EXPECT_TRUE(showsColour(picture, tint, circle, 3));
        EXPECT_TRUE(showsColour(picture, colours().accent, circle, 40));
    }
}

TEST_P(AvatarPicturesTest, anAccentTintKeepsTheInitialWhileThePhotoIsOnItsWay)
{
    vrex::testing::TemporaryDir cache;
    ImageCacheSettings settings;
    settings.folder = cache.filePath(QStringLiteral("images"));
    // Declared after the folder and before the page, so on leaving the test the page goes first,
    // then these settings, and the folder they point to last.
    ScopedImageCacheSettings installed(settings);
    // A server that takes connections and never answers: the photo stays on its way.
    QTcpServer silent;
    // No port is given, so the system picks a free one, which the photo's address reads back
    // below.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    vrex::testing::BackgroundPage page;
    (new ThemeHost(&page, false))->setMode(GetParam());
    auto* row = new QHBoxLayout(&page);
    row->setContentsMargins(16, 16, 16, 16);
    auto* avatar = new AvatarView(AvatarLook{.radius = 22, .tintOpacity = 0.10, .accentTint = true, .initialUnderPhoto = true});
    avatar->setInitial(QStringLiteral("E"));
    avatar->setPhoto(QStringLiteral("http://127.0.0.1:%1/eva.png").arg(silent.serverPort()));
    row->addWidget(avatar);
    row->addStretch(1);
    page.resize(120, 80);
    const QImage picture = vrex::testing::takePicture(page, QStringLiteral("avatar_view_accent_") + mode());
    EXPECT_FALSE(avatar->showsPhoto());
    const QRect circle = avatar->circle().toRect().translated(placeOf(avatar, &page).topLeft());
    // With the accent tint the base is the theme's accent, not the brand blue, so the expected
    // colour differs between modes in both the tint and the background.
    EXPECT_TRUE(showsColour(picture, vrex::testing::over(withOpacity(colours().accent, 0.10), colours().background), circle, 3));
    EXPECT_TRUE(showsColour(picture, colours().accent, circle, 40));
}

INSTANTIATE_TEST_SUITE_P(Modes, AvatarPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& testCase) { return testCase.param == ThemeMode::dark ? "dark" : "light"; });
