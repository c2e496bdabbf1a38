// The kit's segmented control (one widget, its look a style value) and the on/off control in its
// two looks: choosing by mouse and keys, what assistive technology is told, sizes per style, and
// pictures in both modes.
#include "core/theme/ThemeScope.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "core/widgets/controls/VrexCheckBox.h"
#include "tests/app/core/controls/ControlsFixture.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTest>

#include <cmath>

using namespace vrex;
using vrex::testing::drainEvents;
using vrex::testing::placeOf;
using vrex::testing::showsColour;

namespace {

// A look with everything a caller states: a filled selected segment with a border, and a frame.
SegmentedControlStyle segmentTestStyle(bool wrap, bool stretch, SegmentedControlStyle::Content content)
{
    // The numbers here are the ones the tests reckon with: frame padding 3, gap 4, padding 12 at
    // each side, icon 16 and icon gap 6. Changing one means changing the expected positions and
    // widths below.
    SegmentedControlStyle style;
    style.wrap = wrap;
    style.stretch = stretch;
    style.framePadding = 3;
    style.gap = 4;
    style.paddingX = 12;
    style.paddingY = 6;
    style.radius = 8;
    style.borderWidth = 1;
    style.iconSize = 16;
    style.iconGap = 6;
    style.content = content;
    style.label = [](const AppTheme&) { return TextStyle{.size = 13}; };
    // The colours switch at half the selection instead of blending, so a settled segment is
    // plainly one or the other: accent with white content, or no fill with the secondary text
    // colour. The border is the same for both.
    style.colours = [](const AppTheme& t, double selection, bool) {
        SegmentColours colours;
        colours.fill = selection >= 0.5 ? t.colors.accent : Qt::transparent;
        colours.border = t.colors.border;
        colours.content = selection >= 0.5 ? brand::white : t.colors.textSecondary;
        return colours;
    };
    // The frame's corner radius 11 is the segments' 8 plus the padding of 3, so the two curves run
    // side by side.
    style.paintFrame = [](QPainter& painter, const SegmentedControl& control) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorsOf(&control).surface);
        painter.drawRoundedRect(QRectF(control.rect()), 11, 11);
    };
    return style;
}

std::vector<SegmentedItem> segmentTestItems()
{
    // Only the first item has an object name, which the test of clicks and keys looks for on the
    // segment's widget. The labels differ in length so that content-wide segments come out
    // unequal.
    return {{.label = QStringLiteral("All"), .glyph = Glyph::allInclusive, .objectName = QStringLiteral("segAll")},
            {.label = QStringLiteral("Indoor walls"), .glyph = Glyph::homeWork},
            {.label = QStringLiteral("Outdoor"), .glyph = Glyph::landscape}};
}

class SegmentedControlTest : public controls_testing::WithEnglish {};

}  // namespace

// Each arrangement places the segments as its style says: content-wide in a row or wrapping, or
// sharing the width.
TEST_F(SegmentedControlTest, placesItsSegmentsAsTheStyleArrangesThem)
{
    struct Case {
        const char* name;
        bool wrap;
        bool stretch;
        int windowWidth;
        bool sameWidths;
        bool oneLine;
    };
    // The same three segments in each case. Only stretching makes them equally wide, and wrapping
    // changes the picture only when the window is too narrow: at 600 pixels they stay on one line,
    // at 170 they do not.
    const Case cases[] = {
        {"row", false, false, 600, false, true},
        {"stretch", false, true, 600, true, true},
        {"wrap wide", true, false, 600, false, true},
        {"wrap narrow", true, false, 170, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controls_testing::ControlsScreen screen(ThemeMode::light, QSize(c.windowWidth, 300));
        auto* control = new SegmentedControl(segmentTestItems(),
                                             segmentTestStyle(c.wrap, c.stretch, SegmentedControlStyle::Content::leading));
        screen.layout().addWidget(control);
        control->setSelected(0);
        drainEvents();
        const QRect a = placeOf(control->segment(0), control);
        const QRect b = placeOf(control->segment(1), control);
        const QRect last = placeOf(control->segment(2), control);
        EXPECT_EQ(a.height(), b.height());
        // Shared widths differ at most by the pixel the row could not share out.
        EXPECT_EQ(std::abs(a.width() - b.width()) <= 1, c.sameWidths);
        EXPECT_EQ(last.top() == a.top(), c.oneLine);
        // QRect::right() is the last pixel inside the rectangle, so 1 leads to the first pixel
        // after it and 4 is the style's gap. After a wrap the second segment may be on another
        // line, so this holds for one line only.
        if (c.oneLine) EXPECT_EQ(b.left(), a.right() + 1 + 4);
        EXPECT_EQ(a.top(), 3);  // the frame's padding
        if (!c.stretch) {
            // Content-wide: the padding, the icon, its gap and the label at the selected weight.
            const QFontMetricsF bold(TextStyle{.size = 13, .weight = 700}.font());
            // That is 24 + 16 + 6 = 46 pixels plus the label's width, rounded up so that the text
            // is not cut.
            EXPECT_EQ(a.width(), 2 * 12 + 16 + 6 + static_cast<int>(std::ceil(bold.horizontalAdvance("All"))));
        }
    }
}

TEST_F(SegmentedControlTest, clicksAndKeysChooseAndTheOwnerSelects)
{
    controls_testing::ControlsScreen screen;
    auto* control = new SegmentedControl(segmentTestItems(),
                                         segmentTestStyle(false, false, SegmentedControlStyle::Content::leading));
    std::vector<int> chosen;
    // The control only reports the choice; the selection moves because this owner passes it back
    // to setSelected().
    control->setOnChoose([&](int index) {
        chosen.push_back(index);
        control->setSelected(index);
    });
    screen.layout().addWidget(control);
    // A selection made by the owner is not reported: chosen holds no entry for it below.
    control->setSelected(1);
    drainEvents();
    EXPECT_EQ(control->segment(0)->objectName(), QStringLiteral("segAll"));

    QTest::mouseClick(control->segment(2), Qt::LeftButton);
    control->segment(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control->segment(0), Qt::Key_Space);
    control->segment(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control->segment(1), Qt::Key_Return);
    // Choosing the selected one is told too; the owner decides.
    QTest::mouseClick(control->segment(1), Qt::LeftButton);
    // In order: the click on 2, Space on 0, Return on 1, and the click on 1 while it was already
    // selected.
    EXPECT_EQ(chosen, (std::vector<int>{2, 0, 1, 1}));
    EXPECT_EQ(control->selected(), 1);
    EXPECT_TRUE(control->segment(1)->isSelected());
    EXPECT_FALSE(control->segment(0)->isSelected());

    // Tab goes from one segment to the next.
    control->segment(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control->segment(0), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), control->segment(1));

    // The role stays that of a button, and the selection is told by the checked state. The same
    // interface is read again after setLabel(), so the new name must show without a new query.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control->segment(1));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Indoor walls"));
    EXPECT_TRUE(face->state().checked);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(control->segment(2))->state().checked);

    control->setLabel(1, QStringLiteral("Walls"));
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Walls"));
}

TEST_F(SegmentedControlTest, aTimedStyleAnimatesTheChangeOnlyOnScreen)
{
    // Sets the scale of motion to 1, so that the 200 ms below last 200 ms on the clock the test
    // moves by hand. The clock is declared before the screen, so it outlives the control that runs
    // on it.
    motion::ScopedDurationScale real{1};
    clock::ManualClock clock;
    clock::ScopedClock installed(clock);
    SegmentedControlStyle style = segmentTestStyle(false, false, SegmentedControlStyle::Content::centred);
    style.changeDuration = std::chrono::milliseconds(200);
    style.easeOut = true;
    controls_testing::ControlsScreen screen;
    auto* control = new SegmentedControl(segmentTestItems(), style);
    screen.layout().addWidget(control);
    control->setSelected(0);  // the first selection shows at once
    EXPECT_DOUBLE_EQ(control->segment(0)->selection(), 1.0);
    drainEvents();
    // Starts the change from segment 0 to segment 2; both run at once, one towards 1 and the other
    // towards 0.
    control->setSelected(2);
    clock.advance(std::chrono::milliseconds(100));
    // Eased out: more than half way at half the time, in both directions.
    EXPECT_GT(control->segment(2)->selection(), 0.5);
    EXPECT_LT(control->segment(2)->selection(), 1.0);
    EXPECT_LT(control->segment(0)->selection(), 0.5);
    // 100 + 120 = 220 ms, past the 200 ms of the change, so both values must have reached their
    // ends exactly.
    clock.advance(std::chrono::milliseconds(120));
    EXPECT_DOUBLE_EQ(control->segment(2)->selection(), 1.0);
    EXPECT_DOUBLE_EQ(control->segment(0)->selection(), 0.0);

    // A hidden control has nothing to animate for: the new selection is complete without the clock
    // moving.
    control->hide();
    control->setSelected(1);
    EXPECT_DOUBLE_EQ(control->segment(1)->selection(), 1.0);
}

namespace {

// Runs each picture test once per theme mode. The parameter that sets the page's ThemeHost also
// gives mode(), which ends the picture's name and keeps the two runs apart, and colours(), the
// palette the picture is checked against.
class KitPiecesPicturesTest : public controls_testing::WithEnglish, public ::testing::WithParamInterface<ThemeMode> {
protected:
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colours() const { return GetParam() == ThemeMode::dark ? darkColors() : lightColors(); }
};

}  // namespace

TEST_P(KitPiecesPicturesTest, segmentedControlsInTwoLooks)
{
    vrex::testing::BackgroundPage page;
    (new ThemeHost(&page, false))->setMode(GetParam());
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    auto* leading = new SegmentedControl(segmentTestItems(),
                                         segmentTestStyle(false, false, SegmentedControlStyle::Content::leading));
    auto* shared = new SegmentedControl(segmentTestItems(),
                                        segmentTestStyle(false, true, SegmentedControlStyle::Content::centred));
    // Aligned left, this control keeps its own width, while the one below has no alignment and
    // fills the column for its segments to share.
    column->addWidget(leading, 0, Qt::AlignLeft);
    column->addWidget(shared);
    column->addStretch(1);
    leading->setSelected(0);
    shared->setSelected(2);
    page.resize(460, 140);
    const QImage picture = vrex::testing::takePicture(page, QStringLiteral("segmented_control_") + mode());
    // The selected segment in the accent with white ink; the others on the frame's surface.
    EXPECT_TRUE(showsColour(picture, colours().accent, placeOf(leading->segment(0), &page)));
    EXPECT_TRUE(showsColour(picture, brand::white, placeOf(leading->segment(0), &page), 40));
    EXPECT_FALSE(showsColour(picture, colours().accent, placeOf(leading->segment(1), &page)));
    EXPECT_TRUE(showsColour(picture, colours().surface, placeOf(shared->segment(0), &page)));
    EXPECT_TRUE(showsColour(picture, colours().accent, placeOf(shared->segment(2), &page)));
}

TEST_P(KitPiecesPicturesTest, theOnOffControlInItsTwoLooks)
{
    vrex::testing::BackgroundPage page;
    (new ThemeHost(&page, false))->setMode(GetParam());
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(16, 16, 16, 16);
    struct Case {
        bool value;
        bool interactive;
    };
    // On, off, and on but without a callback. The last one must still show as checked while it is
    // told as disabled and takes no focus.
    const Case cases[] = {{true, true}, {false, true}, {true, false}};
    std::vector<OnOffControl*> controls;
    for (const Case& c : cases) {
        std::function<void(bool)> onChanged;
        // An empty function is what makes a control not interactive; there is no separate flag for
        // it.
        if (c.interactive) onChanged = [](bool) {};
        auto* row = new QHBoxLayout;
        auto* toggle = new ToggleSwitch(c.value, onChanged);
        auto* box = new VrexCheckBox(QStringLiteral("Show outdoor areas"), c.value, onChanged);
        row->addWidget(toggle);
        row->addWidget(box, 1);
        column->addLayout(row);
        controls.push_back(toggle);
        controls.push_back(box);
    }
    page.resize(360, 170);
    const QImage picture = vrex::testing::takePicture(page, QStringLiteral("on_off_controls_") + mode());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // Each case added a toggle and then a check box, so indexes 0 and 1 belong to case 0, 2
        // and 3 to case 1, and 4 and 5 to case 2.
        const Case& c = cases[i / 2];
        SCOPED_TRACE(static_cast<int>(i));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(controls[i]);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::CheckBox);
        EXPECT_EQ(face->state().checked, c.value);
        EXPECT_EQ(face->state().disabled, !c.interactive);
        EXPECT_EQ(controls[i]->focusPolicy() != Qt::NoFocus, c.interactive);
    }
    // Interactive and on: the box in the theme's primary colour.
    auto* onBox = static_cast<VrexCheckBox*>(controls[1]);
    // boxRect() is in the check box's own coordinates. It is moved to the page's and cut to the
    // widget's place, so that the colour is looked for in the box and not in the label beside it.
    EXPECT_TRUE(showsColour(picture, onBox->checkedColour(), placeOf(onBox, &page).intersected(
                                                                 onBox->boxRect().toRect().translated(placeOf(onBox, &page).topLeft()))));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(onBox)->text(QAccessible::Name),
              QStringLiteral("Show outdoor areas"));
}

TEST_F(SegmentedControlTest, anOnOffControlTellsTheOtherValueAndTheOwnerSetsIt)
{
    controls_testing::ControlsScreen screen;
    std::vector<bool> told;
    auto* toggle = new ToggleSwitch(false, {});
    // Given after construction with an empty callback, this must make the toggle interactive. The
    // owner sets the value it is told, so the click from false tells true and leaves the toggle
    // on.
    toggle->setOnChanged([&](bool value) {
        told.push_back(value);
        toggle->setValue(value);
    });
    // This owner only writes down what it is told. Space on the checked box tells false, and the
    // box stays checked.
    auto* box = new VrexCheckBox(QStringLiteral("Agree"), true, [&](bool value) { told.push_back(value); });
    screen.layout().addWidget(toggle);
    screen.layout().addWidget(box);
    drainEvents();
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle->value());
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(box->value());  // the owner did not set it
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    // Taking the callback away stops the reports: the click after it leaves the count at 2.
    box->setOnChanged({});
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(told.size(), 2u);
}

// Names the runs "light" and "dark", the same words mode() puts in the pictures' names.
INSTANTIATE_TEST_SUITE_P(Modes, KitPiecesPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& testCase) { return testCase.param == ThemeMode::dark ? "dark" : "light"; });
