// The photo look button and panel in a window: where the panel stands, what each control shows and
// how it changes the session's look (and so the stored one).
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "core/widgets/photo_look/PhotoLookButton.h"
#include "core/widgets/photo_look/PhotoLookNotifier.h"
#include "core/widgets/photo_look/PhotoLookPanel.h"
#include "core/widgets/photo_look/PhotoLookSection.h"
#include "core/widgets/photo_look/PhotoLookSlider.h"
#include "tests/app/core/pickers/PickersFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/AwaitTask.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using Adjustment = PhotoLookPanel::Adjustment;
using pickers_testing::PickerWindow;

// Each test starts with a fresh store, window and manual clock. The members are built in
// declaration order before the constructor body, so the zero duration scale already holds when the
// window is made, while the clock is installed after it.
class PhotoLookPanelTest : public ::testing::Test {
protected:
    PhotoLookPanelTest() { clock::Clock::install(&clock); }
    // This body runs before the members are destroyed, so the installed pointer is cleared while
    // the clock it points to still exists.
    ~PhotoLookPanelTest() override { clock::Clock::install(nullptr); }

    // Opens the panel through a button on the page, as the user does.
    PhotoLookPanel* openWithButton(bool cycleMode)
    {
        // The layout hands the button to the home page, so the window owns it and the test only
        // keeps a plain pointer. The first drain lets the layout place the button before the
        // click, and the second lets the panel open. The result is nullptr if no panel is visible.
        button = new PhotoLookButton(36, false, cycleMode);
        auto* page = window.home();
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(button, 0, Qt::AlignRight | Qt::AlignTop);
        testing::drainEvents();
        QTest::mouseClick(button, Qt::LeftButton);
        testing::drainEvents();
        return window.shown<PhotoLookPanel>();
    }

    // Reads the provider anew at each call, so an expectation after a change sees the new look and
    // not an earlier copy.
    PhotoLook look() { return window.container().read(photoLookProvider); }
    PhotoLookNotifier& notifier() { return *window.container().read(photoLookProvider.notifier()); }

    motion::ScopedDurationScale instant{0};
    clock::ManualClock clock;
    PickerWindow window{ThemeMode::light, QSize(900, 700)};
    PhotoLookButton* button = nullptr;
};

TEST_F(PhotoLookPanelTest, theButtonOpensThePanelAtTheTopRightOnceAndAClickBesideItClosesIt)
{
    PhotoLookPanel* panel = openWithButton(true);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(button->toolTip(), "Photo look");
    EXPECT_TRUE(button->panelOpen());
    // 12 from the right edge, 52 from the top, 340 wide.
    const QRect place(panel->mapTo(&window.view(), QPoint()), panel->size());
    EXPECT_EQ(place.width(), 340);
    // QRect::right() is the last pixel inside, hence the extra 1: the panel spans x 548 to 887,
    // which is 340 pixels.
    EXPECT_EQ(place.right(), 900 - 12 - 1);
    EXPECT_EQ(place.top(), 52);
    EXPECT_EQ(panel->parentWidget()->accessibleName(), "Photo look");

    // A second activation while it is open opens nothing more.
    button->activate();
    testing::drainEvents();
    EXPECT_EQ(window.modalCount(), 1);

    // A click inside the panel keeps it; one beside it closes it.
    auto* overlay = panel->parentWidget();
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(200, 2));
    EXPECT_TRUE(window.modalOpen());
    // The panel's left edge is at 900 - 12 - 340 = 548, so x 50 is well to the left of it.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(50, 400));
    testing::drainEvents();
    EXPECT_FALSE(window.modalOpen());
    EXPECT_FALSE(button->panelOpen());

    // From the keyboard: the button opens it, the close control closes it.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    testing::drainEvents();
    // Looked up again because the earlier pointer belongs to the panel that was just closed.
    panel = window.shown<PhotoLookPanel>();
    ASSERT_NE(panel, nullptr);
    panel->closeButton()->setFocus();
    QTest::keyClick(panel->closeButton(), Qt::Key_Return);
    testing::drainEvents();
    EXPECT_FALSE(window.modalOpen());
}

TEST_F(PhotoLookPanelTest, thePanelSlidesDownIntoPlaceAsItOpens)
{
    // Overrides the fixture's scale of 0 for this test, so the slide takes time. The manual clock
    // stands still until it is advanced, which keeps the panel at its starting position for the
    // first checks.
    motion::ScopedDurationScale realTime(1);
    PhotoLookPanel* panel = openWithButton(true);
    ASSERT_NE(panel, nullptr);
    const int start = panel->geometry().top();
    EXPECT_LT(start, 52);
    // The slide starts at most 4 % of the window's height above the final place: 700 * 0.04 = 28,
    // so the top lies between 52 - 28 - 1 = 23 and 51. The extra 1 allows for rounding.
    EXPECT_GE(start, 52 - int(std::lround(700 * 0.04)) - 1);
    clock.advance(std::chrono::milliseconds(400));
    EXPECT_EQ(panel->geometry().top(), 52);
}

TEST_F(PhotoLookPanelTest, theCycleSectionCountsItsViewsAndKeepsTheRouteViewOn)
{
    PhotoLookPanel* panel = openWithButton(true);
    ASSERT_NE(panel, nullptr);
    PhotoLookSection* section = panel->section();
    // The default cycle holds the route, dim50 and plain views, which gives the 3. The section
    // lists all five views and marks those in the cycle.
    EXPECT_EQ(section->headerText(), "Looks when tapping through · 3");
    EXPECT_FALSE(section->isExpanded());

    QTest::mouseClick(section->header(), Qt::LeftButton);
    ASSERT_TRUE(section->isExpanded());
    ASSERT_EQ(section->rows().size(), 5u);
    QStringList labels;
    for (PhotoLookSectionRow* row : section->rows()) labels << row->item().label;
    EXPECT_EQ(labels, (QStringList{"Basic", "Darker 25 %", "Darker 50 %", "Darker 75 %", "Photo only"}));

    // The route view: a dimmed check, no reaction.
    PhotoLookSectionRow* route = section->rows()[0];
    EXPECT_EQ(route->checkColour().rgba(), withOpacity(brand::blue, 0.45).rgba());
    QTest::mouseClick(route, Qt::LeftButton);
    testing::drainEvents();
    // The cycle is still the default one, so the click on the route row removed nothing.
    EXPECT_EQ(look().cycle, (std::vector<PhotoView>{PhotoView::route, PhotoView::dim50, PhotoView::plain}));

    // Switching off the plain view while it is shown: 2 on, the photos back on the route view.
    notifier().setView(PhotoView::plain);
    // Row 4 is "Photo only", the plain view. Its check has the full blue, unlike the dimmed one of
    // the route row, because it can be switched off.
    PhotoLookSectionRow* plain = section->rows()[4];
    EXPECT_EQ(plain->checkColour().rgba(), QColor(brand::blue).rgba());
    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_Space);
    testing::drainEvents();
    EXPECT_EQ(look().cycle, (std::vector<PhotoView>{PhotoView::route, PhotoView::dim50}));
    // A view that leaves the cycle can't stay the shown one, so the look falls back to the route
    // view, which is always in the cycle here.
    EXPECT_EQ(look().view, PhotoView::route);
    EXPECT_EQ(section->headerText(), "Looks when tapping through · 2");
    // The row is fetched from the section again instead of through the earlier pointer, so the
    // checks hold whether the change updates the rows or replaces them.
    EXPECT_FALSE(section->rows()[4]->item().on);
    EXPECT_EQ(section->rows()[4]->checkColour().rgba(), lightColors().textMuted.rgba());
    // The row kept the keyboard focus through the change.
    EXPECT_TRUE(section->rows()[4]->hasFocus());
}

TEST_F(PhotoLookPanelTest, theDarkeningSectionChoosesTheViewAndSummarisesIt)
{
    // Without cycle mode the section is a single choice of the shown view, with four rows and no
    // plain view among them.
    PhotoLookPanel* panel = openWithButton(false);
    ASSERT_NE(panel, nullptr);
    PhotoLookSection* section = panel->section();
    EXPECT_EQ(section->headerText(), "Darkening · None");
    section->setExpanded(true);
    ASSERT_EQ(section->rows().size(), 4u);
    QTest::mouseClick(section->rows()[3], Qt::LeftButton);
    testing::drainEvents();
    // dim75 isn't in the default cycle, yet it can be chosen here: in this mode the choice isn't
    // limited to the cycle.
    EXPECT_EQ(look().view, PhotoView::dim75);
    EXPECT_EQ(section->headerText(), "Darkening · Darker 75 %");
    EXPECT_TRUE(section->rows()[3]->item().on);
    // Choosing one row switches the others' mark off, here that of the first row, which stood for
    // "None".
    EXPECT_FALSE(section->rows()[0]->item().on);
    // The plain view is no darkening of the four: its summary reads 0 %.
    notifier().setView(PhotoView::plain);
    testing::drainEvents();
    EXPECT_EQ(section->headerText(), "Darkening · Darker 0 %");
}

// One slider, the gesture made on it and the result expected: the stored number, read through
// field, and the text beside the slider. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct SliderCase {
    const char* name;
    Adjustment adjustment;
    std::function<void(PhotoLookSlider&)> input;
    int value;
    QString shown;
    std::function<int(const PhotoLook&)> field;
};

class PhotoLookSliderTest : public PhotoLookPanelTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(PhotoLookSliderTest, eachSliderSetsItsAdjustmentInStepsOf10)
{
    const SliderCase& c = GetParam();
    PhotoLookPanel* panel = openWithButton(true);
    ASSERT_NE(panel, nullptr);
    PhotoLookSliderRow* row = panel->slider(c.adjustment);
    c.input(*row->slider());
    testing::drainEvents();
    EXPECT_EQ(c.field(look()), c.value);
    EXPECT_EQ(row->valueText()->text(), c.shown);
    // Accent and bold mark a value other than 0, not one that differs from the default: saturation
    // at its default of 10 counts as changed too.
    EXPECT_EQ(row->valueText()->style().color.rgba(),
              (c.value != 0 ? lightColors().accent : lightColors().textMuted).rgba());
    EXPECT_EQ(row->label()->style().weight, c.value != 0 ? 700 : 500);
}

// Gives the x, in the slider's own coordinates, at which a value lies, rounded to the whole pixel
// that a mouse event needs.
int sliderXFor(const PhotoLookSlider& slider, int value)
{
    return static_cast<int>(std::lround(slider.positionOf(value)));
}

INSTANTIATE_TEST_SUITE_P(
    Sliders, PhotoLookSliderTest,
    ::testing::Values(
        SliderCase{"saturationDownToMinus100", Adjustment::saturation,
                   [](PhotoLookSlider& s) {
                       s.setFocus();
                       // Home jumps to the lower end of the range, which is -100 for saturation.
                       QTest::keyClick(&s, Qt::Key_Home);
                   },
                   -100, "-100 %", [](const PhotoLook& l) { return l.saturation; }},
        SliderCase{"sharpnessNeverBelow0", Adjustment::sharpness,
                   [](PhotoLookSlider& s) {
                       QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(sliderXFor(s, 50), s.height() / 2));
                       // The drag starts at 50 and ends 200 pixels left of the slider. The value
                       // stops at 0, the lower end for sharpness, and 0 is shown without sign or
                       // percent.
                       QTest::mouseMove(&s, QPoint(-200, s.height() / 2));
                       QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(-200, s.height() / 2));
                   },
                   0, "0", [](const PhotoLook& l) { return l.sharpness; }},
        SliderCase{"brightnessByClickSnapsToAStep", Adjustment::brightness,
                   [](PhotoLookSlider& s) {
                       // 33 lies nearer to 30 than to 40, so the click gives 30. A pixel's
                       // rounding in the position doesn't matter so far from the halfway point at
                       // 35.
                       QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(sliderXFor(s, 33), s.height() / 2));
                   },
                   30, "+30 %", [](const PhotoLook& l) { return l.brightness; }},
        SliderCase{"shadowsByArrowKeys", Adjustment::shadows,
                   [](PhotoLookSlider& s) {
                       s.setFocus();
                       // Each key press moves one step of 10, from the default 0 to -10 and then
                       // to -20.
                       QTest::keyClick(&s, Qt::Key_Left);
                       QTest::keyClick(&s, Qt::Key_Left);
                   },
                   -20, "-20 %", [](const PhotoLook& l) { return l.shadows; }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PhotoLookPanelTest, theValueOfAChangedSliderSetsItBackTo0AndResetRestoresEverything)
{
    PhotoLookPanel* panel = openWithButton(true);
    ASSERT_NE(panel, nullptr);
    PhotoLookSliderRow* saturation = panel->slider(Adjustment::saturation);
    // The defaults: saturation 10, sharpness 30.
    EXPECT_EQ(saturation->valueText()->text(), "+10 %");
    EXPECT_EQ(panel->slider(Adjustment::sharpness)->valueText()->text(), "+30 %");
    // Shadows start at 0, so there is nothing to set back and the value takes no tap.
    EXPECT_FALSE(panel->slider(Adjustment::shadows)->valueTarget()->hasOnTap());

    QTest::mouseClick(saturation->valueTarget(), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_EQ(look().saturation, 0);
    EXPECT_EQ(saturation->valueText()->text(), "0");
    EXPECT_EQ(saturation->valueText()->style().color.rgba(), lightColors().textMuted.rgba());
    // Once the value is 0 the tap handler goes away again, as for a slider that was never moved.
    EXPECT_FALSE(saturation->valueTarget()->hasOnTap());

    // The focus switch.
    EXPECT_TRUE(panel->focusSwitch()->value());
    QTest::mouseClick(panel->focusSwitch(), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_FALSE(look().focus);
    EXPECT_FALSE(panel->focusSwitch()->value());
    EXPECT_EQ(panel->focusInfo()->title(), "Focus");

    // Reset: the whole default look, cycle and view included, shown at once.
    notifier().toggleInCycle(PhotoView::dim25);
    // dim25 isn't in the default cycle, so the toggle adds it. Cycle and view now both differ from
    // the defaults, and the comparison after the reset covers them as well as the sliders and the
    // switch.
    notifier().setView(PhotoView::dim25);
    QTest::mouseClick(panel->resetButton(), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_EQ(look(), PhotoLook{});
    EXPECT_EQ(saturation->valueText()->text(), "+10 %");
    EXPECT_TRUE(panel->focusSwitch()->value());
    EXPECT_EQ(panel->resetButton()->toolTip(), "Normal");
    // Stored too, once the store has written its file: a new session over it has the defaults.
    EXPECT_TRUE(testing::runUntil([&] {
        // Every poll opens the file anew, so the result comes from what is on disk and not from
        // the session's store. runUntil keeps the event loop going meanwhile, so that the write
        // can finish.
        return PhotoLookSetting::read(
                   preferences::PreferencesStore::open(window.preferencesPath())->getString("photo_look_v2")) == PhotoLook{};
    }));
}

TEST_F(PhotoLookPanelTest, theButtonsIconFollowsItsSizeAndPlace)
{
    const PhotoLookButton beside(38, false, true);
    const PhotoLookButton over(38, true, false);
    EXPECT_EQ(beside.size(), QSize(38, 38));
    // The icon grows in proportion to the button: the base is 19 at size 36 beside a photo and 20
    // over one, so size 38 gives about 20.06 and 21.11.
    EXPECT_DOUBLE_EQ(beside.iconSize(), 19 * 38 / 36.0);
    EXPECT_DOUBLE_EQ(over.iconSize(), 20 * 38 / 36.0);
    EXPECT_FALSE(over.cycleMode());
}

}  // namespace
}  // namespace vrex
