// The first-run pages themselves: moving between them (button, arrow keys, mouse drags) on the
// app's clock, the circle that grows as a page shows, the light theme under any setting, the
// texts following the language chosen in the picker, and pictures in both mode settings.
#include "app/l10n/AppLocalizations.h"
#include "core/localization/LanguagePickerScreen.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "features/home/presentation/OnboardingPage.h"
#include "features/home/presentation/OnboardingPager.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "tests/app/features/home/OnboardingWindow.h"
#include "tests/support/Pictures.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using namespace std::chrono_literals;
using home_testing::OnboardingWindow;
using testing::drainEvents;
using testing::runUntil;

// Exercises the introduction screen inside an OnboardingWindow, with time moved by hand. The base
// fixture installs a manual clock and scales motion durations to zero, so most tests make a move,
// call settle() and look at the result. The two tests that watch a movement under way set the
// scale back to 1 and advance the clock in small steps instead. Expected texts are looked up in
// the same catalogues the app uses, so a reworded translation breaks nothing here. Two
// parameterised suites repeat one body, once for each way of moving and once for each theme
// setting.
std::shared_ptr<const l10n::AppLocalizations> catalogue(const char* language)
{
    return Localization::of(l10n::Locale(QString::fromLatin1(language))).catalogue;
}

// Drags the pages by a share of their width (positive: towards the next page).
void dragOnboardingPages(OnboardingPager* pager, double share)
{
    // Starts in the middle, so there is room to drag either way. On a pager 900 wide, a share of
    // 0.4 gives a distance of -360: the mouse goes from x = 450 to 90 in four moves of 90,
    // leftwards, which brings in the next page.
    const QPoint start(pager->width() / 2, pager->height() / 2);
    const int distance = static_cast<int>(-share * pager->width());
    QTest::mousePress(pager, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(pager, start + QPoint(distance * step / 4, 0));
    QTest::mouseRelease(pager, Qt::LeftButton, {}, start + QPoint(distance, 0));
}

class OnboardingScreenTest : public ::testing::Test {
protected:
    OnboardingScreenTest() { clock::Clock::install(&clock); }
    // Runs before the members are destroyed, so the installed pointer is taken back while the
    // clock it points to still exists.
    ~OnboardingScreenTest() override { clock::Clock::install(nullptr); }

    static void drag(OnboardingPager* pager, double share) { dragOnboardingPages(pager, share); }

    // One second is longer than the 400 ms slide and the 700 ms growth of the circle that the
    // timing tests measure, so one call is enough to finish both even at full duration. Events are
    // drained afterwards to deliver what the clock's callbacks may have queued.
    void settle()
    {
        clock.advance(1000ms);
        drainEvents();
    }

    clock::ManualClock clock;
    // Holds for the whole test unless a test places another scale on top of it, as the two timing
    // tests do with 1.
    motion::ScopedDurationScale instant{0};
};

// One way of moving between the pages. forward is also called on the last page, where it must do
// nothing, so it may not be a gesture that finishes the introduction there.
struct MoveCase {
    const char* name;
    std::function<void(OnboardingScreen&)> forward;
    std::function<void(OnboardingScreen&)> back;
};

class OnboardingMoveTest : public OnboardingScreenTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(OnboardingMoveTest, theLastPageTurnsTheButtonIntoGetStartedAndGoingBackIntoNext)
{
    OnboardingWindow window;
    OnboardingScreen* screen = window.screen();
    ASSERT_NE(screen, nullptr);
    const auto english = catalogue("en");
    EXPECT_EQ(screen->currentPage(), 0);
    EXPECT_EQ(screen->mainButton()->objectName(), "onboarding-next");
    EXPECT_EQ(screen->mainButton()->accessibleName(), english->onboardingNext());
    // The dot of the current page is drawn as a pill 24 wide and the others stay 8 wide, so the
    // widths show which page the dots believe is current.
    EXPECT_EQ(screen->dots()->dotWidth(0), 24);
    EXPECT_EQ(screen->dots()->dotWidth(1), 8);

    GetParam().forward(*screen);
    settle();
    EXPECT_EQ(screen->currentPage(), 1);
    EXPECT_TRUE(screen->mainButton()->isVisible());
    EXPECT_EQ(screen->mainButton()->objectName(), "onboarding-next");

    GetParam().forward(*screen);
    settle();
    EXPECT_EQ(screen->currentPage(), 2);
    // Kept for the end of the test. After going back, this button must be hidden while
    // mainButton() is visible, which holds only if the screen has a separate button for the last
    // page.
    GradientButton* start = screen->mainButton();
    EXPECT_EQ(start->objectName(), "onboarding-start");
    EXPECT_EQ(start->accessibleName(), english->onboardingStart());
    EXPECT_TRUE(start->isVisible());
    EXPECT_EQ(window.shown<GradientButton>(), start) << "only one main button shows";
    EXPECT_EQ(screen->dots()->dotWidth(2), 24);
    EXPECT_EQ(screen->dots()->dotWidth(0), 8);
    // Nothing lies beyond the last page.
    GetParam().forward(*screen);
    settle();
    EXPECT_EQ(screen->currentPage(), 2);

    GetParam().back(*screen);
    settle();
    EXPECT_EQ(screen->currentPage(), 1);
    EXPECT_EQ(screen->mainButton()->objectName(), "onboarding-next");
    EXPECT_TRUE(screen->mainButton()->isVisible());
    EXPECT_FALSE(start->isVisible());
    // Moving between pages never finishes.
    EXPECT_FALSE(window.store()->getBool(QStringLiteral("onboarding_seen")).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OnboardingMoveTest,
    ::testing::Values(
        MoveCase{"button",
                 [](OnboardingScreen& s) {
                     // On the last page the button would finish: "forward" there is the arrow key.
                     if (s.currentPage() == 2) QTest::keyClick(&s, Qt::Key_Right);
                     else QTest::mouseClick(s.mainButton(), Qt::LeftButton);
                 },
                 [](OnboardingScreen& s) { QTest::keyClick(&s, Qt::Key_Left); }},
        MoveCase{"arrowKeys", [](OnboardingScreen& s) { QTest::keyClick(&s, Qt::Key_Right); },
                 [](OnboardingScreen& s) { QTest::keyClick(&s, Qt::Key_Left); }},
        MoveCase{"keysOnTheFocusedButton",
                 [](OnboardingScreen& s) {
                     // The key goes to whichever widget has the focus and not to the screen, so it
                     // must reach the pages from inside the button. focusWidget() is null without
                     // an active window; OnboardingWindow activates its own when it is built.
                     s.mainButton()->setFocus();
                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
                 },
                 [](OnboardingScreen& s) {
                     s.mainButton()->setFocus();
                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
                 }},
        MoveCase{"mouseDrag", [](OnboardingScreen& s) { dragOnboardingPages(s.pager(), 0.4); },
                 [](OnboardingScreen& s) { dragOnboardingPages(s.pager(), -0.4); }}),
    [](const ::testing::TestParamInfo<MoveCase>& tested) { return std::string(tested.param.name); });

TEST_F(OnboardingScreenTest, nextSlidesIn400MsWithAnEaseInOutCurve)
{
    // Placed before the window is built, so that everything the window starts runs at full
    // duration.
    motion::ScopedDurationScale realTime(1);
    OnboardingWindow window;
    OnboardingScreen* screen = window.screen();
    ASSERT_NE(screen, nullptr);
    QTest::mouseClick(screen->mainButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->pager()->isMoving());
    clock.advance(100ms);
    // Slow at first (the cubic curve is at 6 % a quarter of the way in), half-way at half time.
    EXPECT_GT(screen->pager()->position(), 0.0);
    // An even slide would be at 100 / 400 = 0.25 by now and fail this bound, while the cubic curve
    // is at 4 * 0.25^3 = 0.0625.
    EXPECT_LT(screen->pager()->position(), 0.15);
    clock.advance(100ms);
    EXPECT_NEAR(screen->pager()->position(), 0.5, 0.08);
    // Brings the total to 100 + 100 + 200 = 400 ms, where the slide must have ended exactly on the
    // page.
    clock.advance(200ms);
    EXPECT_DOUBLE_EQ(screen->pager()->position(), 1.0);
    EXPECT_FALSE(screen->pager()->isMoving());
    EXPECT_EQ(screen->currentPage(), 1);
    // The pill moved with the pages.
    EXPECT_EQ(screen->dots()->dotWidth(1), 24);
}

TEST_F(OnboardingScreenTest, aShortDragSlidesBackAndALongOneGoesOn)
{
    OnboardingWindow window;
    OnboardingScreen* screen = window.screen();
    ASSERT_NE(screen, nullptr);
    // A tenth of the width is too little to turn the page, and the 0.3 further down is enough, so
    // the turning point must lie somewhere between the two.
    drag(screen->pager(), 0.1);
    settle();
    EXPECT_EQ(screen->currentPage(), 0);
    EXPECT_DOUBLE_EQ(screen->pager()->position(), 0.0);
    // Dragging back from the first page goes nowhere.
    drag(screen->pager(), -0.5);
    settle();
    EXPECT_DOUBLE_EQ(screen->pager()->position(), 0.0);
    drag(screen->pager(), 0.3);
    settle();
    EXPECT_DOUBLE_EQ(screen->pager()->position(), 1.0);
    // A plain click on a page moves nothing.
    QTest::mouseClick(screen->pager(), Qt::LeftButton, {}, QPoint(screen->pager()->width() / 2, 40));
    settle();
    EXPECT_DOUBLE_EQ(screen->pager()->position(), 1.0);
}

TEST_F(OnboardingScreenTest, theCircleGrowsOvershootingEveryTimeItsPageComesIntoView)
{
    // Needed before the window exists: the first page's circle starts growing as the window shows
    // it, and at a scale of zero it would be full size before the first check.
    motion::ScopedDurationScale realTime(1);
    OnboardingWindow window;
    OnboardingScreen* screen = window.screen();
    ASSERT_NE(screen, nullptr);
    OnboardingPage* first = screen->page(0);
    EXPECT_LT(first->circleScale(), 0.05);
    // 420 ms is 60 % of the growth, a point where the curve is above its end value. The 280 ms
    // that follow complete the 700 ms, and the scale must then be exactly 1.
    clock.advance(420ms);
    EXPECT_GT(first->circleScale(), 1.0) << "overshoots";
    clock.advance(280ms);
    EXPECT_DOUBLE_EQ(first->circleScale(), 1.0);

    // Away and back: it grows again; the page passed on the way had grown as it came into view.
    QTest::keyClick(screen, Qt::Key_Right);
    clock.advance(1000ms);
    EXPECT_DOUBLE_EQ(screen->page(1)->circleScale(), 1.0);
    QTest::keyClick(screen, Qt::Key_Left);
    // Only 50 ms into the 400 ms slide back the circle is already small again, so the growth
    // restarts when the page begins to come into view and not when the slide ends. Without a
    // restart the scale would still be 1.
    clock.advance(50ms);
    EXPECT_LT(first->circleScale(), 0.5);
    clock.advance(1000ms);
    EXPECT_DOUBLE_EQ(first->circleScale(), 1.0);
}

struct ModeCase {
    const char* name;
    ThemeMode setting;
};

class OnboardingLookTest : public OnboardingScreenTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(OnboardingLookTest, theScreenIsLightWhateverTheSettingAndShowsThePageParts)
{
    OnboardingWindow window(GetParam().setting);
    OnboardingScreen* screen = window.screen();
    ASSERT_NE(screen, nullptr);
    // The setting took effect around the screen, but not on it.
    EXPECT_EQ(isDarkAt(&window.root()), GetParam().setting == ThemeMode::dark);
    EXPECT_FALSE(isDarkAt(screen));
    EXPECT_FALSE(isDarkAt(screen->page(0)->title()));
    // Compares the resolved text colour itself, since a widget could report the light theme and
    // still have been styled with dark colours.
    EXPECT_EQ(screen->page(0)->description()->style().color, lightColors().textSecondary);

    const auto english = catalogue("en");
    // The second and third pages are read while the first is showing, so all three must exist with
    // their texts from the start.
    EXPECT_EQ(screen->page(0)->title()->text(), english->onboardingTitle1());
    EXPECT_EQ(screen->page(1)->title()->text(), english->onboardingTitle2());
    EXPECT_EQ(screen->page(2)->description()->text(), english->onboardingDesc3());
    EXPECT_EQ(screen->skipButton()->label(), english->onboardingSkip());
    EXPECT_EQ(screen->languageButton()->label(), english->app_language());
    EXPECT_EQ(screen->languageButton()->toolTip(), english->app_language());

    // Goes into the picture names, so the two runs do not overwrite each other:
    // "onboarding-first-light-mode-setting" and "onboarding-first-dark-mode-setting".
    const QString mode = GetParam().setting == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
    const QImage first = testing::takePicture(window.window(), QStringLiteral("onboarding-first-") + mode + QStringLiteral("-mode-setting"));
    const QRect page = testing::placeOf(screen->page(0), &window.window());
    // White at the top, a faint accent tint at the bottom.
    EXPECT_TRUE(testing::nearColour(first.pixel(2, 2), brand::white, 2)) << std::hex << first.pixel(2, 2);
    const QColor bottom = first.pixel(2, first.height() - 2);
    // White has as much red as blue, so more blue proves there is a tint. The lower bound on red
    // in the next check keeps that tint faint.
    EXPECT_GT(bottom.blue(), bottom.red());
    EXPECT_GT(bottom.red(), 225);
    // The circle's gradient: the first colour near its top left, the second near its bottom right.
    const QRect picture = testing::placeOf(screen->page(0)->findChildren<QWidget*>().front(), &window.window());
    const QPoint centre = picture.center();
    // The two sampled squares are 14 wide and lie on opposite sides of the centre, from -60 to -47
    // and from 46 to 59 on both axes. That is roughly 65 to 85 pixels out along the diagonal, so
    // resizing the circle means moving them too.
    EXPECT_TRUE(testing::showsColour(first, argb(0xFF1A73E8), QRect(centre - QPoint(60, 60), QSize(14, 14)), 18));
    EXPECT_TRUE(testing::showsColour(first, argb(0xFF4FC3F7), QRect(centre + QPoint(46, 46), QSize(14, 14)), 18));
    // The white icon in its middle, the dark title and the accent dots.
    EXPECT_TRUE(testing::showsColour(first, brand::white, QRect(centre - QPoint(20, 20), QSize(40, 40)), 4));
    EXPECT_TRUE(testing::showsColour(first, lightColors().textPrimary, testing::placeOf(screen->page(0)->title(), &window.window()), 40));
    EXPECT_TRUE(testing::showsColour(first, lightColors().accent, testing::placeOf(screen->dots(), &window.window()), 10));
    EXPECT_TRUE(page.contains(picture));

    // Two keys in a row without settle() between them: the second must count on from the page the
    // first one is heading for.
    QTest::keyClick(screen, Qt::Key_Right);
    QTest::keyClick(screen, Qt::Key_Right);
    settle();
    const QImage last = testing::takePicture(window.window(), QStringLiteral("onboarding-last-") + mode + QStringLiteral("-mode-setting"));
    // "Get started" on the brand blue, the white rocket and label on it.
    const QRect button = testing::placeOf(screen->mainButton(), &window.window());
    EXPECT_TRUE(testing::showsColour(last, brand::blue, button, 2));
    EXPECT_TRUE(testing::showsColour(last, brand::white, button, 2));
    EXPECT_TRUE(testing::nearColour(last.pixel(2, 2), brand::white, 2));
}

INSTANTIATE_TEST_SUITE_P(BothSettings, OnboardingLookTest,
                         ::testing::Values(ModeCase{"light", ThemeMode::light}, ModeCase{"dark", ThemeMode::dark}),
                         [](const ::testing::TestParamInfo<ModeCase>& tested) { return std::string(tested.param.name); });

// Opens the picker from the last page, because a screen that was built anew for the new language
// would fall back to the first page and show it.
TEST_F(OnboardingScreenTest, aLanguageChosenInThePickerShowsAtOnceStillLight)
{
    OnboardingWindow window(ThemeMode::dark);
    OnboardingScreen* screen = window.screen();
    ASSERT_NE(screen, nullptr);
    QTest::keyClick(screen, Qt::Key_Right);
    QTest::keyClick(screen, Qt::Key_Right);
    settle();

    QTest::mouseClick(screen->languageButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window.shown<LanguagePickerScreen>() != nullptr; }));
    // The picker's entries are found by object name, which does not depend on the language the
    // picker is shown in.
    auto* czech = window.shown<LanguagePickerScreen>()->findChild<QPushButton*>(QStringLiteral("language-cs"));
    ASSERT_NE(czech, nullptr);
    QTest::mouseClick(czech, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window.shown<LanguagePickerScreen>() == nullptr; }));
    drainEvents();

    const auto czechTexts = catalogue("cs");
    // Guards the comparisons below. If the Czech catalogue fell back to the English texts, they
    // would all pass without any change of language.
    ASSERT_NE(czechTexts->onboardingTitle1(), catalogue("en")->onboardingTitle1());
    // The same pointer means the screen was updated in place. It also shows that the checks below,
    // which go on using screen, read the widget that is now on show.
    ASSERT_EQ(window.screen(), screen) << "the same pages, on the same page";
    EXPECT_EQ(screen->currentPage(), 2);
    EXPECT_EQ(screen->page(0)->title()->text(), czechTexts->onboardingTitle1());
    EXPECT_EQ(screen->page(2)->description()->text(), czechTexts->onboardingDesc3());
    EXPECT_EQ(screen->skipButton()->label(), czechTexts->onboardingSkip());
    EXPECT_EQ(screen->languageButton()->label(), czechTexts->app_language());
    EXPECT_EQ(screen->mainButton()->accessibleName(), czechTexts->onboardingStart());
    EXPECT_TRUE(screen->mainButton()->isVisible());
    EXPECT_FALSE(isDarkAt(screen));
    testing::takePicture(window.window(), QStringLiteral("onboarding-czech-dark-mode-setting"));
}

}  // namespace
}  // namespace vrex
