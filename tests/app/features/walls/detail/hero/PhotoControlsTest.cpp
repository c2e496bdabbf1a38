// The controls over wall photos: the dark chip's size and veil, and the icon button's label,
// keyboard, and busy state (a spinner, taps and keys ignored), with pictures in both modes.
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "platform/motion/MotionSettings.h"
#include "features/walls/presentation/detail/hero/PhotoChrome.h"
#include "features/walls/presentation/detail/hero/PhotoIconButton.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"

#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Each test runs once per theme mode, which GetParam() supplies. The widgets a test adds to the
// layout become children of root and go with it.
class PhotoControlsTest : public ::testing::TestWithParam<ThemeMode> {
protected:
    PhotoControlsTest()
    {
        root = new QWidget;
        theme = new ThemeHost(root, false);
        theme->setMode(GetParam());
        root->resize(240, 80);
        auto* row = new QHBoxLayout(root);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(8);
        layout = row;
    }
    // The root has no parent, so it is deleted here, and its child widgets and layout with it.
    // Tests must not delete what they have added to the layout.
    ~PhotoControlsTest() override { delete root; }

    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    QWidget* root = nullptr;
    ThemeHost* theme = nullptr;
    QHBoxLayout* layout = nullptr;
    // Scales durations to 0, so no picture catches a half-run animation. As a member it is set
    // before the constructor's body and restored after the destructor's, and so covers the
    // widgets' whole life.
    motion::ScopedDurationScale instant{0};
};

// The suffix of the test names. GoogleTest takes only letters, digits and underscores here, and
// each value needs a name of its own.
std::string photoControlsModeName(const ::testing::TestParamInfo<ThemeMode>& mode)
{
    return mode.param == ThemeMode::dark ? "dark" : "light";
}

TEST_P(PhotoControlsTest, theChipIsFortySquareInBlackAt38PercentWithItsChildCentred)
{
    auto* dot = new QWidget;
    dot->setFixedSize(10, 10);
    auto* chrome = new PhotoChrome(dot);
    layout->addWidget(chrome);
    // The stretch takes up the spare width, so the chip stays at the left margin.
    layout->addStretch();
    // A style sheet takes precedence over the palette, so it is cleared first; otherwise the white
    // set below might not be what the veil is blended with.
    root->setStyleSheet(QString());
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);
    const QImage picture = takePicture(*root, QStringLiteral("wall-photo-chrome-%1").arg(mode()));
    EXPECT_EQ(chrome->size(), QSize(40, 40));
    // Centred: (40 - 10) / 2 = 15 on both axes.
    EXPECT_EQ(dot->geometry(), QRect(15, 15, 10, 10));
    // The picture is of the root, so the chip's place is needed in root coordinates. The veil
    // there should be 255 × 0.62, about 158 in each channel; 6 from the left edge is clear of the
    // dot, which starts at 15.
    const QRect box = placeOf(chrome, root);
    // Black at 38 % over white, inside the corners; the corner itself stays white.
    EXPECT_TRUE(nearColour(picture.pixel(box.left() + 6, box.center().y()), over(withOpacity(Qt::black, 0.38), Qt::white), 4));
    // The tolerance is wider than above, as a rounded corner's smoothed edge may touch this pixel.
    EXPECT_TRUE(nearColour(picture.pixel(box.topLeft()), Qt::white, 8));
}

TEST_P(PhotoControlsTest, theButtonRunsItsActionByClickEnterAndSpaceAndNamesItselfByItsLabel)
{
    int taps = 0;
    auto* button = new PhotoIconButton(Glyph::info, QStringLiteral("Wall info"), [&taps] { ++taps; });
    layout->addWidget(button);
    layout->addStretch();
    root->show();
    // Lets the layout place the button before its size and centre are used.
    drainEvents();
    EXPECT_EQ(button->size(), QSize(40, 40));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Wall info"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Wall info"));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Space);
    // One each for the click, Enter and Space: no key may fire twice.
    EXPECT_EQ(taps, 3);

    button->setLabel(QStringLiteral("Map"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Map"));
    // Taking the action away also takes the button out of the focus order, and the click after it
    // must leave the count at 3.
    button->setAction({});
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(taps, 3);
}

TEST_P(PhotoControlsTest, aBusyButtonShowsASpinnerAndIgnoresTapsAndKeysUntilItIsDone)
{
    int taps = 0;
    auto* idle = new PhotoIconButton(Glyph::info, QStringLiteral("Wall info"), [] {});
    auto* busy = new PhotoIconButton(Glyph::cloudUpload, QStringLiteral("Add photos"), [&taps] { ++taps; });
    layout->addWidget(idle);
    layout->addWidget(busy);
    layout->addStretch();
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    // A mid-tone, on which the white icon and spinner stand out in both modes.
    palette.setColor(QPalette::Window, QColor(0x7E, 0x76, 0x6A));
    root->setPalette(palette);
    busy->setBusy(true);
    root->show();
    busy->setFocus();
    drainEvents();
    EXPECT_TRUE(busy->spinnerShown());
    EXPECT_FALSE(idle->spinnerShown());
    QTest::mouseClick(busy, Qt::LeftButton, {}, busy->rect().center());
    QTest::keyClick(busy, Qt::Key_Return);
    QTest::keyClick(busy, Qt::Key_Space);
    EXPECT_EQ(taps, 0);
    // Unlike a button without an action, a busy one keeps the focus, so a keyboard user is still
    // on it when the work is done.
    EXPECT_TRUE(busy->hasFocus());
    const QImage picture = takePicture(*root, QStringLiteral("wall-photo-icon-buttons-%1").arg(mode()));
    // Both draw white: the idle one's icon, the busy one's spinner.
    EXPECT_TRUE(showsColour(picture, Qt::white, placeOf(idle, root), 40));
    EXPECT_TRUE(showsColour(picture, Qt::white, placeOf(busy, root), 60));

    busy->setBusy(false);
    EXPECT_FALSE(busy->spinnerShown());
    QTest::mouseClick(busy, Qt::LeftButton, {}, busy->rect().center());
    // Exactly 1: the three inputs made while it was busy were dropped and not saved up for later.
    EXPECT_EQ(taps, 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, PhotoControlsTest, ::testing::Values(ThemeMode::light, ThemeMode::dark), photoControlsModeName);

}  // namespace
}  // namespace vrex::testing
