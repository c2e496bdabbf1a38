// The chips, pills and controls row above a wall's route list: the three chip states and their
// looks, taps by mouse and keyboard, the pills' highlight and its eased change on the manual clock
// (none under reduced motion), and pictures of the chip row in every state and of the controls row
// in both modes (VREX_PICTURES_DIR=<folder> keeps them as PNG).
#include "core/theme/AppColors.h"
#include "core/utils/RouteTagUtils.h"
#include "core/widgets/IconView.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/grade/GradeScaleToggle.h"
#include "features/walls/presentation/detail/list/RouteListChipRow.h"
#include "features/walls/presentation/detail/list/RouteListChips.h"
#include "features/walls/presentation/detail/list/RouteListControlsRow.h"
#include "features/walls/presentation/detail/list/RouteListPills.h"
#include "tests/app/features/walls/detail/RouteListWidgetsFixture.h"

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

using RouteListChipsTest = RouteListWidgetsTest;

// Puts chips and pills on the fixture's stage, changes them by taps or setters, and reads their
// state back through getters, geometry and rendered pixels. Each test opens the window before it
// asks for the stage, and lets the layout settle before it reads sizes. A chip keeps its own
// choice, while the callback given to it decides what a tap does. The chip tests set the duration
// scale to zero and so see end states, whereas the pill test keeps real durations and moves the
// clock by hand.
TEST_F(RouteListChipsTest, aRuleChipCyclesThroughItsStatesAndShowsItsLabelOnlyWhenChosen)
{
    // Holds until the end of the test, so every check after a tap sees the finished state and no
    // clock has to be advanced.
    motion::ScopedDurationScale instant{0};
    openWindow();
    int taps = 0;
    RouteRuleChip* chip = nullptr;
    // The pointer is declared before the chip is made because the callback captures it by
    // reference. The callback runs on a tap, and by then add() has returned and the pointer is
    // set.
    chip = stage()->add(new RouteRuleChip(routeListRule::noMatching, ChipChoice::neutral, [&] {
        ++taps;
        // The callback moves the choice on by one. If the chip also advanced itself on a tap, the
        // first click would end at excluded and the first step below would fail.
        chip->setChoice(nextChipChoice(chip->choice()));
    }));
    settle();
    const AppColors& c = colorsOf(chip);
    EXPECT_EQ(chip->toolTip(), "No matching");
    EXPECT_EQ(chip->labelText(), "No matching");

    struct Step {
        ChipChoice choice;
        QColor colour;
        bool labelShown;
        bool struck;
    };
    // Listed in the order the clicks reach them, starting from neutral: selected, excluded, then
    // neutral again. The order matters, since each step starts from the state the one before it
    // left.
    const Step steps[] = {{ChipChoice::selected, c.accent, true, false},
                          {ChipChoice::excluded, brand::errorRed, true, true},
                          {ChipChoice::neutral, c.textSecondary, false, false}};
    EXPECT_FALSE(chip->labelShown());
    EXPECT_EQ(chip->glyph()->colour(), c.textSecondary);
    // Taken while the label is hidden, as the base for both width checks: a chosen chip must be
    // more than 20 wider, and after the third click the width must be exactly this again.
    const int neutralWidth = chip->width();
    for (const Step& step : steps) {
        click(chip);
        EXPECT_EQ(chip->choice(), step.choice);
        EXPECT_EQ(chip->colour(), step.colour);
        EXPECT_EQ(chip->glyph()->colour(), step.colour);
        // The bar over the icon goes with excluded alone, unlike the label, which selected shows
        // as well.
        EXPECT_EQ(chip->glyph()->barred(), step.choice == ChipChoice::excluded);
        EXPECT_EQ(chip->labelShown(), step.labelShown);
        EXPECT_EQ(chip->labelStruck(), step.struck);
        EXPECT_EQ(chip->toolTip(), "No matching") << "the label is always the tooltip";
        if (step.labelShown) EXPECT_GT(chip->width(), neutralWidth + 20) << "the label is written beside the icon";
    }
    EXPECT_EQ(taps, 3);
    EXPECT_EQ(chip->width(), neutralWidth);

    // The keyboard: Space and Enter while focused.
    press(chip, Qt::Key_Space);
    // The chip is neutral again after three clicks, so Space takes it to selected and Enter to
    // excluded, and the tap count goes from 3 to 5.
    press(chip, Qt::Key_Return);
    EXPECT_EQ(taps, 5);
    EXPECT_EQ(chip->choice(), ChipChoice::excluded);
}

// Tells three kinds of chip apart by which parts exist: a rule chip has an icon and no check mark,
// a plain tag has a check mark and no icon, and the generator tag has an icon with a label that
// comes and goes.
TEST_F(RouteListChipsTest, ruleChipsNameTheirRuleAndTagChipsTheirTag)
{
    motion::ScopedDurationScale instant{0};
    openWindow();
    RouteListStage* s = stage();
    struct RuleCase {
        QString rule;
        Glyph glyph;
        const char* label;
    };
    for (const RuleCase& rc : {RuleCase{routeListRule::noMatching, Glyph::panTool, "No matching"},
                               RuleCase{routeListRule::allFeet, Glyph::directionsWalk, "All feet"},
                               RuleCase{routeListRule::campus, Glyph::doNotStep, "Campus"}}) {
        // The callback is empty because nothing is tapped here. The chip starts selected, so the
        // constructor's choice is used without a later setChoice().
        auto* chip = s->add(new RouteRuleChip(rc.rule, ChipChoice::selected, [] {}));
        settle();
        EXPECT_EQ(chip->glyph()->shown(), rc.glyph);
        EXPECT_EQ(chip->glyph()->width(), routeListChipMetrics::ruleIconSize);
        EXPECT_EQ(chip->labelText(), rc.label);
        EXPECT_EQ(chip->toolTip(), rc.label);
        EXPECT_EQ(chip->checkMark(), nullptr) << "rule chips have no check mark";
    }

    // A plain tag: its label in the user's language always, the check mark only while included.
    auto* dynamic = s->add(new RouteListTagChip(QStringLiteral("Dynamické"), ChipChoice::neutral, [] {}));
    settle();
    EXPECT_EQ(dynamic->glyph(), nullptr);
    // The stored tag is not English, and the expected text comes from the English strings, so a
    // chip that printed its raw tag would fail here.
    EXPECT_EQ(dynamic->labelText(), english->tagDynamic());
    EXPECT_TRUE(dynamic->labelShown());
    // An assertion that ends the test, because the lines below use the pointer.
    ASSERT_NE(dynamic->checkMark(), nullptr);
    // isHidden() tells whether the mark itself was hidden, whatever the state of its parents, so
    // the answer is right straight after setChoice() without another settle().
    EXPECT_TRUE(dynamic->checkMark()->isHidden());
    dynamic->setChoice(ChipChoice::selected);
    EXPECT_FALSE(dynamic->checkMark()->isHidden());
    EXPECT_EQ(dynamic->checkMark()->colour(), colorsOf(dynamic).accent);
    EXPECT_FALSE(dynamic->labelStruck());
    dynamic->setChoice(ChipChoice::excluded);
    EXPECT_TRUE(dynamic->checkMark()->isHidden());
    EXPECT_TRUE(dynamic->labelStruck());
    EXPECT_TRUE(dynamic->labelShown());

    // The generator tag: the sparkles, "Generator" beside them only when chosen, always as tooltip.
    auto* generator = s->add(new RouteListTagChip(RouteTagUtils::generatorTag, ChipChoice::neutral, [] {}));
    settle();
    ASSERT_NE(generator->glyph(), nullptr);
    EXPECT_EQ(generator->glyph()->shown(), Glyph::autoAwesome);
    EXPECT_EQ(generator->glyph()->width(), routeListChipMetrics::generatorIconSize);
    EXPECT_EQ(generator->toolTip(), "Generator");
    EXPECT_FALSE(generator->labelShown());
    // Goes from neutral straight to excluded: setChoice() takes any state, and only the test's tap
    // callback follows the cycle.
    generator->setChoice(ChipChoice::excluded);
    EXPECT_TRUE(generator->labelShown());
    EXPECT_EQ(generator->labelText(), "Generator");
    EXPECT_TRUE(generator->glyph()->barred());
    EXPECT_TRUE(generator->labelStruck());
}

// Adds a theme mode as parameter to the widget fixture, so the same test body runs once for each
// mode.
class RouteListChipPicturesTest : public RouteListWidgetsTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(RouteListChipPicturesTest, theChipRowWrapsEveryStateAndTheControlsRowSharesItsWidth)
{
    motion::ScopedDurationScale instant{0};
    openWindow(GetParam());
    RouteListStage* s = stage(420);
    struct ChipCase {
        bool rule;
        QString name;
        ChipChoice choice;
    };
    // Each rule chip shows a different choice, and the generator tag appears in all three, because
    // its label changes its width and with it the wrapping. The first field picks the class that
    // is built.
    const ChipCase cases[] = {
        {true, routeListRule::noMatching, ChipChoice::neutral},  {true, routeListRule::allFeet, ChipChoice::selected},
        {true, routeListRule::campus, ChipChoice::excluded},     {false, QStringLiteral("Crimp"), ChipChoice::neutral},
        {false, QStringLiteral("Sloper"), ChipChoice::selected}, {false, QStringLiteral("Dynamické"), ChipChoice::excluded},
        {false, QStringLiteral("Pinch"), ChipChoice::neutral},   {false, RouteTagUtils::generatorTag, ChipChoice::neutral},
        {false, RouteTagUtils::generatorTag, ChipChoice::selected}, {false, RouteTagUtils::generatorTag, ChipChoice::excluded},
    };
    // Keeps the order of the cases. The row gets the same pointers, so neighbours in this list are
    // neighbours in the row when the gaps are measured.
    std::vector<QWidget*> chips;
    for (const ChipCase& cc : cases) {
        if (cc.rule) chips.push_back(new RouteRuleChip(cc.name, cc.choice, [] {}));
        else chips.push_back(new RouteListTagChip(cc.name, cc.choice, [] {}));
    }
    auto* row = s->add(new RouteListChipRow(chips));
    // A sort order that is not the default and one active filter, so both pills are highlighted.
    // The second row has the default order and no filter, and serves as the contrast.
    auto* controls = s->add(new RouteListControlsRow(false, 1, [] {}, [] {}));
    auto* plain = s->add(new RouteListControlsRow(true, 0, [] {}, [] {}));
    settle();

    // 8 between chips of a line, 6 between lines; every chip inside the row.
    int lines = 1;
    for (size_t i = 1; i < chips.size(); ++i) {
        const QRect before = chips[i - 1]->geometry();
        // Two chips count as being on one line when their tops are equal; a different top means a
        // wrap, and the chip must then start at the left edge.
        const QRect now = chips[i]->geometry();
        if (now.top() == before.top()) {
            // QRect::right() is the last pixel inside the rectangle, hence the extra 1. A chip at
            // 0 that is 60 wide has right 59, and with the next one at 68 the gap is 68 - 59 - 1 =
            // 8.
            EXPECT_EQ(now.left() - before.right() - 1, routeListChipRowMetrics::spacing) << i;
        } else {
            ++lines;
            EXPECT_EQ(now.left(), 0);
        }
        EXPECT_LE(now.right(), row->width() - 1);
    }
    EXPECT_GE(lines, 2) << "ten chips do not fit one line of 388";

    // The pills share the width 8 apart, the toggle 8 after them.
    RouteSortPill* sort = controls->sortPill();
    RouteFilterPill* filter = controls->filterPill();
    // An odd width cannot be halved evenly: 301 would give 150 and 151, so a difference of one
    // pixel is allowed.
    EXPECT_LE(std::abs(sort->width() - filter->width()), 1) << "half each of the width left";
    EXPECT_EQ(filter->x() - sort->geometry().right() - 1, routeListControlsMetrics::pillGap);
    EXPECT_EQ(controls->scaleToggle()->x() - filter->geometry().right() - 1, routeListControlsMetrics::toggleGap);
    EXPECT_EQ(sort->height(), routeListPillMetrics::height);
    EXPECT_TRUE(sort->highlighted());
    EXPECT_TRUE(filter->highlighted());
    EXPECT_FALSE(plain->sortPill()->highlighted());
    EXPECT_FALSE(plain->filterPill()->highlighted());

    const QImage picture = takePicture(*s, QStringLiteral("route-list-chips-and-controls-") + mode());
    // The excluded red and the filter badge's brand blue are on screen.
    EXPECT_TRUE(showsColour(picture, brand::errorRed, placeOf(row, s), 30));
    // Looked for only inside the filter pill's own rectangle, as the highlighted sort pill uses
    // the same blue. The pill without active filters must not show it.
    EXPECT_TRUE(showsColour(picture, brand::blue, placeOf(filter, s), 10));
    EXPECT_FALSE(showsColour(picture, brand::blue, placeOf(plain->filterPill(), s), 10));
}

INSTANTIATE_TEST_SUITE_P(Modes, RouteListChipPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         routeListThemeName);

TEST_F(RouteListChipsTest, thePillsHighlightByTheirValueEasingOver220MillisecondsOnTheClock)
{
    // No duration scale is set here, so the highlight takes its full time and moves only as the
    // test advances the clock.
    openWindow();
    int sorts = 0;
    int filters = 0;
    RouteListStage* s = stage();
    auto* sort = s->add(new RouteSortPill([&] { ++sorts; }, true));
    auto* filter = s->add(new RouteFilterPill(0, [&] { ++filters; }));
    settle();
    const AppColors& c = colorsOf(sort);
    EXPECT_EQ(sort->label(), "Sort");
    EXPECT_EQ(filter->label(), "Filter");
    EXPECT_FALSE(sort->highlighted());
    EXPECT_EQ(sort->foreground(), c.textSecondary);
    EXPECT_EQ(sort->fill(), c.surface);
    EXPECT_EQ(sort->border(), c.border);

    // Another order than the default: the accent, a 10 % brand fill and a 40 % brand border,
    // reached over 220 ms.
    sort->setDefault(false);
    // highlighted() answers for the new value at once, while highlightAmount() is the eased share
    // and still stands at 0 until the clock moves.
    EXPECT_TRUE(sort->highlighted());
    EXPECT_DOUBLE_EQ(sort->highlightAmount(), 0.0);
    // Half of the 220 ms. The wide bounds ask only that the change is under way and do not fix the
    // shape of the curve.
    advance(110ms);
    EXPECT_GT(sort->highlightAmount(), 0.2);
    EXPECT_LT(sort->highlightAmount(), 0.8);
    // 110 + 120 = 230 ms, which is past the end, so the amount must be exactly 1.
    advance(120ms);
    EXPECT_DOUBLE_EQ(sort->highlightAmount(), 1.0);
    EXPECT_EQ(sort->foreground(), c.accent);
    // rgb() leaves the alpha out, so the hue is compared exactly here and the opacity separately,
    // with a small tolerance for rounding.
    EXPECT_EQ(sort->fill().rgb(), brand::blue.rgb());
    EXPECT_NEAR(sort->fill().alphaF(), 0.10, 0.005);
    EXPECT_EQ(sort->border().rgb(), brand::blue.rgb());
    EXPECT_NEAR(sort->border().alphaF(), 0.40, 0.005);

    // The filter pill follows the count of active filters; reduced motion changes it at once.
    motion::setReducedMotionSource([] { return true; });
    filter->setActiveCount(2);
    EXPECT_TRUE(filter->highlighted());
    EXPECT_DOUBLE_EQ(filter->highlightAmount(), 1.0);
    // Read while the count is 2. Going to 0 takes away the badge and the gap before it, and
    // sizeHint() gives both widths without waiting for a layout.
    const int withBadge = filter->sizeHint().width();
    filter->setActiveCount(0);
    EXPECT_FALSE(filter->highlighted());
    EXPECT_DOUBLE_EQ(filter->highlightAmount(), 0.0);
    EXPECT_EQ(withBadge - filter->sizeHint().width(), routeListPillMetrics::gap + routeListPillMetrics::badgeSize);
    motion::setReducedMotionSource({});

    // Taps, Enter and Space run the actions.
    click(sort);
    // The callbacks only count, so the pills keep their values: a click and Enter make two for
    // sort, and Space makes one for filter.
    press(sort, Qt::Key_Return);
    press(filter, Qt::Key_Space);
    EXPECT_EQ(sorts, 2);
    EXPECT_EQ(filters, 1);
}

}  // namespace
}  // namespace vrex::testing
