// The route search bar in an English window: no height while hidden; shown, the field with its
// hint and the button that clears text or closes the search (also Escape in the field), the
// side padding, and the fade and height easing on the app's clock.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/walls/presentation/detail/RouteSearchBar.h"
#include "features/walls/presentation/detail/RouteSearchController.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "tests/support/EventLoop.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace vrex {
namespace {

// The fixture owns the controller and the manual clock as members and the widgets through root, so
// the controller the bar points to is still alive when TearDown deletes the bar. Each test calls
// open() once, drives the controller or the input, and drains events before it looks.
class RouteSearchBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock::Clock::install(&clock);
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
    }
    void TearDown() override
    {
        // Deleting root takes the layout and the bar with it, while the clock, the catalogue
        // lookup and the controller are still there for their destructors. A test that never
        // called open() leaves root null, which delete accepts.
        delete root;
        testing::drainEvents();
        setCatalogueLookup({});
        // The installed clock is a member of this fixture, so the global pointer is cleared before
        // the member dies.
        clock::Clock::install(nullptr);
    }

    // With the default scale of 0 the bar reaches its final height and opacity without the clock
    // moving; 1 keeps the real durations for the test that steps through them.
    void open(double durationScale = 0)
    {
        scale = std::make_unique<motion::ScopedDurationScale>(durationScale);
        root = new QWidget;
        new ThemeHost(root, false);
        localizationScope.provide(root, Localization::of(l10n::Locale(u"en")));
        auto* column = new QVBoxLayout(root);
        column->setContentsMargins(0, 0, 0, 0);
        bar = new RouteSearchBar(&search, 33.5);
        // The bar was made without a parent; adding it to root's layout makes it root's child, so
        // root deletes it.
        column->addWidget(bar);
        // The stretch takes up what is left of the 300 pixels, so the bar gets only the height it
        // asks for.
        column->addStretch(1);
        root->resize(887, 300);
        root->show();
        testing::drainEvents();
    }
    // Keys go straight to the input, so typing also works after a plain show() that asked for no
    // focus. Each character passes through Latin-1, so the text must stay within that set.
    void type(const QString& text)
    {
        for (const QChar c : text) QTest::keyClick(bar->input(), c.toLatin1());
        testing::drainEvents();
    }

    clock::ManualClock clock;
    std::unique_ptr<motion::ScopedDurationScale> scale;
    std::shared_ptr<const l10n::AppLocalizations> english;
    RouteSearchController search;
    QWidget* root = nullptr;
    RouteSearchBar* bar = nullptr;
};

TEST_F(RouteSearchBarTest, hiddenItTakesNoHeightShownTheFieldWithItsHintAndCloseButton)
{
    open();
    EXPECT_EQ(bar->height(), 0);
    EXPECT_FALSE(bar->field()->isVisible());
    search.showAndFocus();
    // The controller asks for the focus only after the current turn, so the focus check below
    // needs this drain.
    testing::drainEvents();
    EXPECT_EQ(bar->height(), 14 + 48);
    EXPECT_TRUE(bar->field()->isVisible());
    // The padding of 33.5 becomes 34 whole pixels on each side: the field starts at x 34 and is
    // 887 - 68 = 819 wide.
    EXPECT_EQ(bar->field()->geometry(), QRect(34, 14, 887 - 68, 48));
    EXPECT_DOUBLE_EQ(bar->fieldOpacity(), 1.0);
    EXPECT_EQ(bar->input()->placeholderText(), QStringLiteral("Search routes (name, grade, setter…)"));
    EXPECT_TRUE(bar->input()->hasFocus());
    EXPECT_FALSE(bar->buttonClears());
    EXPECT_EQ(bar->closeButton()->label(), QStringLiteral("Close search"));
    EXPECT_EQ(bar->closeButton()->toolTip(), QStringLiteral("Close search"));
    EXPECT_TRUE(bar->input()->inputMethodHints() & Qt::ImhNoPredictiveText);
    bar->setSidePadding(16);
    EXPECT_EQ(bar->field()->x(), 16);
}

TEST_F(RouteSearchBarTest, theButtonClearsTextKeepingTheBarAndFocusThenClosesIt)
{
    open();
    search.showAndFocus();
    testing::drainEvents();
    type(QStringLiteral("crimp"));
    EXPECT_EQ(search.query(), QStringLiteral("crimp"));
    EXPECT_TRUE(search.isSearching());
    EXPECT_EQ(bar->closeButton()->label(), QStringLiteral("Clear"));
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_TRUE(search.isVisible());
    EXPECT_EQ(search.query(), QString());
    EXPECT_EQ(bar->input()->text(), QString());
    EXPECT_TRUE(bar->input()->hasFocus());
    EXPECT_EQ(bar->closeButton()->label(), QStringLiteral("Close search"));
    // The same button now finds an empty field, so this second click closes the bar.
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_FALSE(search.isVisible());
    EXPECT_EQ(bar->height(), 0);
}

TEST_F(RouteSearchBarTest, escapeInTheFieldIsItsButton)
{
    open();
    search.showAndFocus();
    testing::drainEvents();
    type(QStringLiteral("6a"));
    QTest::keyClick(bar->input(), Qt::Key_Escape);
    testing::drainEvents();
    EXPECT_TRUE(search.isVisible());
    EXPECT_EQ(search.query(), QString());
    QTest::keyClick(bar->input(), Qt::Key_Escape);
    testing::drainEvents();
    EXPECT_FALSE(search.isVisible());
}

TEST_F(RouteSearchBarTest, hidingFromOutsideEmptiesTheFieldItFollows)
{
    open();
    search.show();
    testing::drainEvents();
    type(QStringLiteral("jana"));
    search.hide();
    testing::drainEvents();
    EXPECT_EQ(bar->input()->text(), QString());
    // Showing again must not bring "jana" back, neither in the field nor as a running search.
    search.show();
    testing::drainEvents();
    EXPECT_EQ(bar->input()->text(), QString());
    EXPECT_FALSE(search.isSearching());
}

TEST_F(RouteSearchBarTest, theFieldFadesInOver520msWhileTheHeightEasesOver420ms)
{
    open(1);
    search.show();
    testing::drainEvents();
    EXPECT_EQ(bar->height(), 0);
    EXPECT_NEAR(bar->fieldOpacity(), 0, 0.01);
    // 210 ms is half of the height's 420 ms but only about 40 % of the fade's 520 ms, so the two
    // can be told apart here.
    clock.advance(210ms);
    testing::drainEvents();
    // Half way through the ease in and out: half the height.
    EXPECT_NEAR(bar->height(), 31, 2);
    EXPECT_GT(bar->fieldOpacity(), 0.5);  // eased out: more than half at 40 %
    EXPECT_LT(bar->fieldOpacity(), 1);
    // Now at 440 ms: the height is done, the fade is not. The next 100 ms bring it to 540 ms, past
    // the end of both.
    clock.advance(230ms);
    testing::drainEvents();
    EXPECT_EQ(bar->height(), 62);
    EXPECT_LT(bar->fieldOpacity(), 1);
    clock.advance(100ms);
    testing::drainEvents();
    EXPECT_DOUBLE_EQ(bar->fieldOpacity(), 1);
    // The field stays where it is while the bar's height changes (anchored at the top).
    EXPECT_EQ(bar->field()->y(), 14);
    search.hide();
    // No drain comes between hide() and this step, so the way back has to count its time from the
    // hide() call itself.
    clock.advance(210ms);
    testing::drainEvents();
    EXPECT_NEAR(bar->height(), 31, 2);
    EXPECT_TRUE(bar->field()->isVisible());  // sliding out with the bar
    clock.advance(300ms);
    testing::drainEvents();
    EXPECT_EQ(bar->height(), 0);
    EXPECT_FALSE(bar->field()->isVisible());
}

}  // namespace
}  // namespace vrex
