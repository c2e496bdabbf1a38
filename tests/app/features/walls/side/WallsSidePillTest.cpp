/*
 * Drives a real WallsSidePill through mouse, keyboard and rendered pictures, and checks that the
 * widget, the provider and the preference store agree on the chosen side. The fixture's open()
 * builds preferences, container, scope and page in that order, so each test has to call it before
 * touching the pill. A tap changes the provider at once, while the widget and the stored text are
 * checked after the event queue has been drained. Animation runs on a manual clock, so a test
 * picks the exact moment at which it looks at the fill.
 */
#include "app/l10n/Locale.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/LookColours.h"
#include "core/theme/ThemeScope.h"
#include "features/walls/presentation/WallsSidePill.h"
#include "platform/clock/Clock.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/scopes/Haptics.h"
#include "platform/scopes/ReducedMotion.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using providers::ProviderContainer;

class WallsSidePillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The observer captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        scopes::Haptics::setObserver([this](scopes::HapticKind kind) { haptics.push_back(kind); });
    }
    void TearDown() override
    {
        // Widgets go before the container, because they read providers from it. The checks on
        // container let TearDown also run after a test that never reached open().
        delete scope;
        scope = nullptr;
        // deleteLater() only posts an event, and no event loop runs here, so pending deletions are
        // carried out by hand while the container still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (container) container->dispose();
        container.reset();
        scopes::Haptics::setObserver(nullptr);
        // This switch is static and outlives the fixture; left on, it would turn off animation in
        // the tests that follow.
        scopes::ReducedMotion::setEnabled(false);
    }

    // A stored side has to be written before the pill is built, since the first test expects the
    // pill to start on it. With no stored value the key stays absent and the pill starts on
    // indoor.
    void open(ThemeMode mode = ThemeMode::light, std::optional<QString> stored = std::nullopt)
    {
        store = preferences::PreferencesStore::open(dir.filePath("preferences.json"));
        if (stored) testing::awaitTask(store->setString("walls_side_v1", *stored));
        // The override makes the container use the store in the temporary folder, so the test can
        // inspect the same object that the pill writes to.
        container = ProviderContainer::create({preferences::preferencesProvider.overrideWithValue(store)});
        scope = new providers::ProviderScope(container, nullptr);
        root = new QWidget;
        (new ThemeHost(root, false))->setMode(mode);
        localizationScope.provide(root, Localization::of(l10n::Locale(u"en")));
        // The page under the pill: a plain background, as the walls list shows it.
        root->setAutoFillBackground(true);
        QPalette palette = root->palette();
        palette.setColor(QPalette::Window, mode == ThemeMode::dark ? darkColors().background : lightColors().background);
        root->setPalette(palette);
        auto* layout = new QVBoxLayout(root);
        layout->setContentsMargins(20, 20, 20, 20);
        pill = new WallsSidePill(root);
        layout->addWidget(pill, 0, Qt::AlignCenter);
        scope->setChild(root);
        scope->resize(420, 120);
        scope->show();
        testing::drainEvents();
    }
    // Reads the provider rather than the widget, so a test can tell a changed state from a changed
    // display.
    WallsSide side() { return container->read(wallsSideProvider); }
    Segment* segment(WallsSide s) const { return pill->segment(s); }

    clock::ManualClock clock;
    // Declared after clock because it refers to it: members are destroyed in reverse order, so the
    // override ends before the clock does.
    clock::ScopedClock scopedClock{clock};
    vrex::testing::TemporaryDir dir;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::shared_ptr<ProviderContainer> container;
    providers::ProviderScope* scope = nullptr;
    QWidget* root = nullptr;
    WallsSidePill* pill = nullptr;
    std::vector<scopes::HapticKind> haptics;
};

TEST_F(WallsSidePillTest, ShowsTheStoredSideWithoutAnimating)
{
    open(ThemeMode::light, QStringLiteral("outdoor"));
    EXPECT_EQ(pill->shownSide(), WallsSide::outdoor);
    EXPECT_TRUE(segment(WallsSide::outdoor)->isSelected());
    EXPECT_FALSE(segment(WallsSide::indoor)->isSelected());
    // The fill position runs from 0.0 at indoor to 1.0 at outdoor. The clock has not been
    // advanced, so 1.0 here means that the pill started there and did not slide.
    EXPECT_DOUBLE_EQ(pill->fillPosition(), 1.0);
    EXPECT_DOUBLE_EQ(segment(WallsSide::outdoor)->selection(), 1.0);
    EXPECT_EQ(segment(WallsSide::indoor)->label(), QStringLiteral("Spraywall"));
    EXPECT_EQ(segment(WallsSide::outdoor)->label(), QStringLiteral("Outdoor"));
}

TEST_F(WallsSidePillTest, TappingTheOtherSideClicksStoresAndAnimatesTheFill)
{
    open();
    EXPECT_EQ(pill->shownSide(), WallsSide::indoor);
    QTest::mouseClick(segment(WallsSide::outdoor), Qt::LeftButton);
    // Comparing the whole list also proves that one tap gives exactly one haptic.
    EXPECT_EQ(haptics, std::vector<scopes::HapticKind>{scopes::HapticKind::selectionClick});
    EXPECT_EQ(side(), WallsSide::outdoor);
    testing::drainEvents();
    EXPECT_TRUE(segment(WallsSide::outdoor)->isSelected());

    // At 110 ms the fill must still be moving, and after the next 120 ms, 230 ms in total, it must
    // have arrived. A changed animation length has to stay between those two moments or these
    // steps must change with it.
    clock.advance(std::chrono::milliseconds(110));
    const double halfway = pill->fillPosition();
    EXPECT_GT(halfway, 0.0);
    EXPECT_LT(halfway, 1.0);
    // Ease-out: more than half of the fill has moved at half the time.
    EXPECT_GT(segment(WallsSide::outdoor)->selection(), 0.5);
    EXPECT_LT(segment(WallsSide::outdoor)->selection(), 1.0);
    clock.advance(std::chrono::milliseconds(120));
    EXPECT_DOUBLE_EQ(pill->fillPosition(), 1.0);
    EXPECT_DOUBLE_EQ(segment(WallsSide::indoor)->selection(), 0.0);
    testing::drainEvents();
    EXPECT_EQ(store->getString("walls_side_v1"), QStringLiteral("outdoor"));
}

TEST_F(WallsSidePillTest, TappingTheSelectedSideDoesNothing)
{
    open();
    QTest::mouseClick(segment(WallsSide::indoor), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_TRUE(haptics.empty());
    EXPECT_EQ(side(), WallsSide::indoor);
    // Not even the default side is written: a tap on the selected segment leaves the key absent.
    EXPECT_FALSE(store->getString("walls_side_v1").has_value());
}

TEST_F(WallsSidePillTest, ReducedMotionChangesAtOnce)
{
    scopes::ReducedMotion::setEnabled(true);
    open();
    QTest::mouseClick(segment(WallsSide::outdoor), Qt::LeftButton);
    // Only events are drained and the clock stays still, so an animated fill would still be short
    // of 1.0 here.
    testing::drainEvents();
    EXPECT_DOUBLE_EQ(pill->fillPosition(), 1.0);
    EXPECT_DOUBLE_EQ(segment(WallsSide::outdoor)->selection(), 1.0);
}

TEST_F(WallsSidePillTest, EachSegmentIsReachedAndChosenByKeyboard)
{
    open();
    // focusPolicy() is a set of bits, so the test masks out TabFocus instead of comparing with one
    // policy.
    EXPECT_NE(segment(WallsSide::indoor)->focusPolicy() & Qt::TabFocus, 0);
    segment(WallsSide::indoor)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(segment(WallsSide::indoor), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), segment(WallsSide::outdoor));
    QTest::keyClick(segment(WallsSide::outdoor), Qt::Key_Space);
    EXPECT_EQ(side(), WallsSide::outdoor);
    testing::drainEvents();
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both are sent.
    QTest::keyClick(segment(WallsSide::outdoor), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), segment(WallsSide::indoor));
    QTest::keyClick(segment(WallsSide::indoor), Qt::Key_Return);
    EXPECT_EQ(side(), WallsSide::indoor);
    // One haptic for Space and one for Return; moving the focus with Tab and Backtab adds none.
    EXPECT_EQ(haptics.size(), 2u);

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(segment(WallsSide::outdoor));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Outdoor"));
    // The checked state follows the selection, which Return has just moved back to indoor, so
    // queued updates are delivered before it is read.
    testing::drainEvents();
    EXPECT_FALSE(face->state().checked);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(segment(WallsSide::indoor))->state().checked);
}

TEST_F(WallsSidePillTest, SizesFollowTheLayout)
{
    open();
    namespace m = wallsSidePillMetrics;
    EXPECT_EQ(segment(WallsSide::indoor)->height(), m::segmentHeight);
    const QRect a = testing::placeOf(segment(WallsSide::indoor), pill);
    const QRect b = testing::placeOf(segment(WallsSide::outdoor), pill);
    EXPECT_EQ(a.top(), m::shadowMargin + m::padding);
    EXPECT_EQ(a.left(), m::shadowMargin + m::padding);
    // QRect::right() is left + width - 1, so the first free pixel is right() + 1. A segment at
    // left 10 with width 50 has right() 59, and the gap starts at 60.
    EXPECT_EQ(b.left(), a.right() + 1 + m::segmentGap);
    EXPECT_EQ(pill->height(), m::segmentHeight + 2 * (m::shadowMargin + m::padding));
    EXPECT_EQ(pill->width(), b.right() + 1 + m::padding + m::shadowMargin);
}

class WallsSidePillPicturesTest : public WallsSidePillTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(WallsSidePillPicturesTest, SelectedSegmentIsBrandBlueWithWhiteInk)
{
    const bool dark = GetParam() == ThemeMode::dark;
    open(GetParam());
    // Nothing was stored, so indoor is the selected segment in both themes.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();  // no focus ring in the picture
    const QImage picture = testing::takePicture(*scope, QStringLiteral("walls_side_pill_") + (dark ? "dark" : "light"));
    const QRect selected = testing::placeOf(segment(WallsSide::indoor), scope);
    const QRect other = testing::placeOf(segment(WallsSide::outdoor), scope);
    const QColor blue = brand::blue;
    // The fill covers most of the selected segment; its ink is white.
    EXPECT_GT(testing::countColour(picture, blue, selected, 2), selected.width() * selected.height() / 2);
    EXPECT_TRUE(testing::showsColour(picture, Qt::white, selected, 10));
    // The other segment is not filled; its ink is the secondary text colour.
    const AppColors& colours = dark ? darkColors() : lightColors();
    // Shrinking the area by 6 pixels on each side keeps blue at the border with the selected
    // segment out of the search.
    EXPECT_FALSE(testing::showsColour(picture, blue, other.adjusted(6, 6, -6, -6), 2));
    // The pill's own fill is translucent, so the expected colour is that fill blended over the
    // page background, which open() sets from the same theme.
    const QColor pillFill = testing::over(
        withOpacity(wallsSidePillFill.of(dark), dark ? wallsSidePillMetrics::darkFillOpacity : wallsSidePillMetrics::lightFillOpacity),
        colours.background);
    // Sampled 4 pixels in from the left edge at mid-height, to hit the pill's fill rather than the
    // label.
    const QPoint inside(other.left() + 4, other.center().y());
    EXPECT_TRUE(testing::nearColour(picture.pixel(inside), pillFill, 6)) << std::hex << picture.pixel(inside);
    EXPECT_TRUE(testing::showsColour(picture, colours.textSecondary, other, 24));
}

// The lambda gives each instance a readable suffix; GoogleTest requires these to be unique and
// free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(Modes, WallsSidePillPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& testCase) { return testCase.param == ThemeMode::dark ? "dark" : "light"; });

}  // namespace
}  // namespace vrex
