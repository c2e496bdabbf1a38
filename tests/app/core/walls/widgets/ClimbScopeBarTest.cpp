/*
 * Shows a ClimbScopeBar in a small themed window with English texts and checks its chips, their
 * places, input, accessibility and colours. The fixture's open() joins a preferences store in a
 * temporary folder to a provider container in which outdoor access is a switch the tests hold. A
 * chosen chip changes climbScopeProvider and ends up as text in the store, so the tests read the
 * choice at both ends. open() has to run before the other helpers, and events are drained after
 * each change before the bar is looked at again.
 */
#include "app/l10n/Locale.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/ClimbScopeBar.h"
#include "core/walls/OutdoorAccess.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using providers::ProviderContainer;
using providers::Ref;

// Stands in for the real access rule. The override in open() watches it, so a new state set on the
// container reaches a bar that is already shown.
const providers::StateProvider<bool> scopeBarTestAllowed("scopeBarTestAllowed", [](Ref&) { return false; });

class ClimbScopeBarTest : public ::testing::Test {
protected:
    // Runs while the members still live, so the widgets and the container go before the temporary
    // folder does.
    void TearDown() override { close(); }

    // `stored` is the raw preference text to start from; nullopt leaves the store without a scope.
    void open(bool allowed, ThemeMode mode = ThemeMode::light, std::optional<QString> stored = std::nullopt)
    {
        store = preferences::PreferencesStore::open(dir.filePath("preferences.json"));
        // Awaited before the container exists, so the first read of the scope already finds the
        // stored text.
        if (stored) testing::awaitTask(store->setString("climb_scope_v1", *stored));
        container = ProviderContainer::create(
            {preferences::preferencesProvider.overrideWithValue(store),
             outdoorAllowedProvider.overrideWith([](Ref& ref) { return ref.watch(scopeBarTestAllowed); })});
        // Set before the bar is built, so its first build sees the wanted access.
        container->read(scopeBarTestAllowed.notifier())->setState(allowed);
        scope = new providers::ProviderScope(container, nullptr);
        root = new QWidget;
        (new ThemeHost(root, false))->setMode(mode);
        localizationScope.provide(root, Localization::of(l10n::Locale(u"en")));
        auto* layout = new QVBoxLayout(root);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        bar = new ClimbScopeBar(QMargins(16, 10, 16, 6), root);
        layout->addWidget(bar);
        // The stretch takes the spare height; without it the bar would be given the window's
        // height and could not be seen at 0.
        layout->addStretch(1);
        scope->setChild(root);
        scope->resize(360, 80);
        scope->show();
        testing::drainEvents();
    }
    void close()
    {
        // The widgets go first, as they use the container disposed of below. Deleting a null scope
        // does nothing, so a test that never opened the bar can close too.
        delete scope;
        scope = nullptr;
        // Objects handed to deleteLater() die only when this event is delivered; sending it here
        // lets them go while the container is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (container) container->dispose();
        container.reset();
    }
    // The cast is unchecked and passes a null on. Without outdoor access there are no chips, so
    // test for null before using the result.
    Segment* chipOf(ClimbScope s) const { return static_cast<Segment*>(bar->chip(s)); }
    void allow(bool allowed)
    {
        container->read(scopeBarTestAllowed.notifier())->setState(allowed);
        testing::drainEvents();
    }

    // Scales durations to 0 for the life of the fixture, so the tests need not wait for motion.
    motion::ScopedDurationScale instant{0};
    vrex::testing::TemporaryDir dir;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::shared_ptr<ProviderContainer> container;
    providers::ProviderScope* scope = nullptr;
    QWidget* root = nullptr;
    ClimbScopeBar* bar = nullptr;
};

// Losing access hides the bar but does not rewrite the choice: the provider still answers outdoor
// at height 0, and the same chip is selected once access comes.
TEST_F(ClimbScopeBarTest, WithoutOutdoorAccessItIsAnEmptyBoxAndTheStoredScopeStays)
{
    open(false, ThemeMode::light, QStringLiteral("outdoor"));
    EXPECT_EQ(bar->height(), 0);
    EXPECT_EQ(bar->chip(ClimbScope::all), nullptr);
    EXPECT_EQ(container->read(climbScopeProvider), ClimbScope::outdoor);

    allow(true);
    ASSERT_NE(chipOf(ClimbScope::outdoor), nullptr);
    EXPECT_TRUE(chipOf(ClimbScope::outdoor)->isSelected());
    EXPECT_FALSE(chipOf(ClimbScope::all)->isSelected());
    // The 16 is the bar's top and bottom padding from open(), 10 + 6.
    EXPECT_GE(bar->height(), climbScopeBarMetrics::chipHeight + 16);

    allow(false);
    EXPECT_EQ(bar->height(), 0);
    EXPECT_EQ(bar->chip(ClimbScope::outdoor), nullptr);
}

TEST_F(ClimbScopeBarTest, ChipsAreInOrderWithTheirLabelsLeftAlignedWithinThePadding)
{
    open(true);
    const Segment* all = chipOf(ClimbScope::all);
    const Segment* indoor = chipOf(ClimbScope::indoor);
    const Segment* outdoor = chipOf(ClimbScope::outdoor);
    EXPECT_EQ(all->label(), QStringLiteral("All"));
    EXPECT_EQ(indoor->label(), QStringLiteral("Walls"));
    EXPECT_EQ(outdoor->label(), QStringLiteral("Outdoor"));
    const QRect a = testing::placeOf(all, bar);
    const QRect b = testing::placeOf(indoor, bar);
    const QRect c = testing::placeOf(outdoor, bar);
    EXPECT_EQ(a.left(), 16);
    EXPECT_EQ(a.top(), 10);
    // QRect::right() is left + width - 1, hence the + 1. A chip at 16 that is 50 wide has right()
    // 65, and the gap starts at 66.
    EXPECT_EQ(b.left(), a.right() + 1 + climbScopeBarMetrics::chipGap);
    EXPECT_EQ(c.left(), b.right() + 1 + climbScopeBarMetrics::chipGap);
    EXPECT_EQ(a.height(), climbScopeBarMetrics::chipHeight);
    EXPECT_TRUE(all->isSelected());
}

TEST_F(ClimbScopeBarTest, ClickAndKeysChooseAndStoreTheScope)
{
    open(true);
    QTest::mouseClick(chipOf(ClimbScope::outdoor), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_EQ(container->read(climbScopeProvider), ClimbScope::outdoor);
    EXPECT_TRUE(chipOf(ClimbScope::outdoor)->isSelected());
    EXPECT_FALSE(chipOf(ClimbScope::all)->isSelected());

    chipOf(ClimbScope::indoor)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chipOf(ClimbScope::indoor), Qt::Key_Space);
    testing::drainEvents();
    EXPECT_EQ(container->read(climbScopeProvider), ClimbScope::indoor);
    chipOf(ClimbScope::all)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chipOf(ClimbScope::all), Qt::Key_Return);
    testing::drainEvents();
    EXPECT_EQ(container->read(climbScopeProvider), ClimbScope::all);
    // Reads the store itself, which shows that the last choice was written and not just held by
    // the provider.
    EXPECT_EQ(store->getString("climb_scope_v1"), QStringLiteral("all"));

    // Choosing the selected chip again is allowed and harmless.
    QTest::mouseClick(chipOf(ClimbScope::all), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_EQ(container->read(climbScopeProvider), ClimbScope::all);
}

// Selection is exposed as the checked state, which is how a screen reader can tell the chips
// apart.
TEST_F(ClimbScopeBarTest, EachChipIsAButtonWithItsSelectedState)
{
    open(true);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(chipOf(ClimbScope::all));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("All"));
    EXPECT_TRUE(face->state().checked);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(chipOf(ClimbScope::outdoor))->state().checked);
}

class ClimbScopeBarPicturesTest : public ClimbScopeBarTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(ClimbScopeBarPicturesTest, SelectedChipInTheAccentOthersMuted)
{
    const bool dark = GetParam() == ThemeMode::dark;
    open(true, GetParam(), QStringLiteral("indoor"));
    const AppColors& colours = dark ? darkColors() : lightColors();
    // The picture is of the whole scope, so the chips' places below are measured against scope and
    // not against bar.
    const QImage picture =
        testing::takePicture(*scope, QStringLiteral("climb_scope_bar_") + (dark ? "dark" : "light"));
    const QRect selected = testing::placeOf(chipOf(ClimbScope::indoor), scope);
    const QRect other = testing::placeOf(chipOf(ClimbScope::outdoor), scope);
    EXPECT_TRUE(testing::showsColour(picture, colours.accent, selected, 12));
    // The accent must be missing from an unselected chip; finding it on the selected one alone
    // would not show that the two differ.
    EXPECT_FALSE(testing::showsColour(picture, colours.accent, other, 12));
    EXPECT_TRUE(testing::showsColour(picture, colours.textMuted, other, 12));
    // Nothing of the chips is clipped: the bar is as wide as the window and its chips fit in it.
    EXPECT_LE(other.right(), scope->width());
    EXPECT_GE(picture.height(), selected.bottom());
}

// The last argument names each run after its mode, so a failure reads "light" or "dark" and not an
// index.
INSTANTIATE_TEST_SUITE_P(Modes, ClimbScopeBarPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& testCase) { return testCase.param == ThemeMode::dark ? "dark" : "light"; });

}  // namespace
}  // namespace vrex
