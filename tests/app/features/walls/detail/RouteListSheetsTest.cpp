// The sort and the filter sheet of a wall's route list on the root navigator of a routed window:
// what they list on an indoor wall and on an area shown whole, what a tap, the grouping switch and
// a dismissal answer, the single-filter rule, the keyboard, and pictures of both sheets in both
// modes (VREX_PICTURES_DIR=<folder> keeps them as PNG).
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "features/walls/presentation/detail/list/RouteListSheets.h"
#include "platform/router/Navigator.h"
#include "tests/app/features/walls/detail/RouteListWidgetsFixture.h"
#include "tests/support/StartedTask.h"

namespace vrex::testing {
namespace {

// The sheets run on the window's root navigator, each test holding the pending answer as a task
// and closing the sheet by a tap, a key or dismiss.
class RouteListSheetsTest : public RouteListWidgetsTest {
protected:
    // A scale of 0 takes the time out of the animations. As a member it holds for the whole test,
    // so a sheet is in its final place once the events have settled.
    motion::ScopedDurationScale instant{0};

    QWidget* context() { return window->window(); }
    // Popping without a value is how a sheet goes away with nothing chosen. Settling afterwards
    // lets the waiting task continue before a test asks for its answer.
    void dismiss()
    {
        window->router().rootNavigator().pop();
        settle();
    }
};

// The orders are read from the option widgets in the sheet, so the tests compare what is really
// listed, in its sequence.
std::vector<RouteListSort> shownModes(const RouteSortSheet& sheet)
{
    std::vector<RouteListSort> modes;
    for (const RouteSortOption* option : sheet.options()) modes.push_back(option->mode());
    return modes;
}

// These functions decide the answer without a window, so the rules can be checked apart from the
// taps that trigger them.
TEST(RouteSheetChoices, theSingleFilterRuleAndTheSwitchAnswerAsTheSheetCloses)
{
    using F = RouteListFilter;
    struct TapCase {
        const char* label;
        RouteListFilters given;
        F tapped;
        std::optional<bool> grouping;
        RouteFilterSheetResult expected;
    };
    // A tap clears the set only when the tapped filter is the sole one in it. From notSent and
    // sent, tapping sent leaves sent alone instead of removing it. A grouping of nullopt, as on a
    // wall without the switch, is answered as false.
    const TapCase cases[] = {
        {"a first filter", {}, F::notTried, std::nullopt, {{F::notTried}, false}},
        {"another replaces the one chosen", {F::sent}, F::inProgress, true, {{F::inProgress}, true}},
        {"the only one chosen clears", {F::notSent}, F::notSent, false, {{}, false}},
        {"one of two chosen stays alone", {F::notSent, F::sent}, F::sent, std::nullopt, {{F::sent}, false}},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(routeFilterSheetTap(c.given, c.tapped, c.grouping), c.expected);
    }
    // The switch hands back its new value and leaves the filters as they were, even when there are
    // none.
    EXPECT_EQ(routeFilterSheetSwitch({F::sent}, false), (RouteFilterSheetResult{{F::sent}, false}));
    EXPECT_EQ(routeFilterSheetSwitch({}, true), (RouteFilterSheetResult{{}, true}));
    EXPECT_EQ(routeSortSheetModes(false).size(), 6u);
    EXPECT_EQ(routeSortSheetModes(true).front(), RouteListSort::bySector);
}

TEST_F(RouteListSheetsTest, theSortSheetListsSixOrdersIndoorsAndSevenWithGroupingAndClosesWithATap)
{
    openWindow();
    // The task starts at once and stays pending while the sheet is open; the sheet can be looked
    // up only after the events have settled.
    StartedTask<std::optional<RouteListSort>> indoor(showRouteSortSheet(context(), RouteListSort::newest, false));
    settle();
    auto* sheet = topModal<RouteSortSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title()->text(), "Sort routes");
    EXPECT_EQ(shownModes(*sheet),
              (std::vector<RouteListSort>{RouteListSort::newest, RouteListSort::oldest, RouteListSort::hardest,
                                          RouteListSort::easiest, RouteListSort::mostPopular, RouteListSort::mostAttempted}));
    QStringList labels;
    for (const RouteSortOption* option : sheet->options()) {
        labels << option->label();
        // Checked for each row, so exactly the order passed in is marked and no other.
        EXPECT_EQ(option->isSelected(), option->mode() == RouteListSort::newest);
    }
    EXPECT_EQ(labels, (QStringList{"From newest", "From oldest", "From hardest", "From easiest", "Most popular",
                                   "Most attempted"}));
    // Index 3 is easiest in the list of six. With grouping in front the same index would be
    // hardest.
    click(sheet->options()[3]);
    settle();
    ASSERT_TRUE(indoor.finish());
    EXPECT_EQ(indoor.value(), std::optional<RouteListSort>(RouteListSort::easiest));
    EXPECT_EQ(topModal<RouteSortSheet>(), nullptr);

    // An area shown whole offers grouping first; the keyboard chooses too; a dismissal answers none.
    StartedTask<std::optional<RouteListSort>> area(showRouteSortSheet(context(), RouteListSort::bySector, true));
    settle();
    sheet = topModal<RouteSortSheet>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->options().size(), 7u);
    EXPECT_EQ(sheet->options()[0]->label(), "Group by sector");
    EXPECT_TRUE(sheet->options()[0]->isSelected());
    // Grouping moves the other orders down by one, so mostPopular is at index 5 here instead of 4.
    press(sheet->options()[5], Qt::Key_Return);
    settle();
    ASSERT_TRUE(area.finish());
    EXPECT_EQ(area.value(), std::optional<RouteListSort>(RouteListSort::mostPopular));

    StartedTask<std::optional<RouteListSort>> dismissed(showRouteSortSheet(context(), RouteListSort::oldest, false));
    settle();
    ASSERT_NE(topModal<RouteSortSheet>(), nullptr);
    dismiss();
    ASSERT_TRUE(dismissed.finish());
    // No value at all tells a dismissal apart from choosing the order that was already set, so the
    // caller can leave the list alone.
    EXPECT_EQ(dismissed.value(), std::nullopt);
}

TEST_F(RouteListSheetsTest, theFilterSheetSelectsOneFilterClearsTheChosenOneAndItsSwitchClosesAtOnce)
{
    openWindow();
    using F = RouteListFilter;

    // Indoors: no grouping switch; a tap answers that filter alone.
    StartedTask<std::optional<RouteFilterSheetResult>> first(showRouteFilterSheet(context(), {}, std::nullopt));
    settle();
    auto* sheet = topModal<RouteFilterSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title()->text(), "Filter routes");
    // Passing no grouping value means the place has none to offer, so the sheet builds no switch;
    // false would build one that is off.
    EXPECT_EQ(sheet->groupingSwitch(), nullptr);
    ASSERT_EQ(sheet->options().size(), 4u);
    QStringList labels;
    for (const RouteFilterOption* option : sheet->options()) {
        labels << option->label();
        EXPECT_FALSE(option->isSelected());
    }
    EXPECT_EQ(labels, (QStringList{"Never tried", "In progress", "Not sent yet", "Sent"}));
    click(sheet->options()[1]);
    ASSERT_TRUE(first.finish());
    // The answer always carries a grouping flag. Without a switch it is false, which
    // applyFilterSheet ignores on an indoor wall.
    EXPECT_EQ(first.value(), (std::optional<RouteFilterSheetResult>(RouteFilterSheetResult{{F::inProgress}, false})));

    // Tapping the chosen one clears it, keeping the grouping given.
    StartedTask<std::optional<RouteFilterSheetResult>> cleared(showRouteFilterSheet(context(), {F::inProgress}, true));
    settle();
    sheet = topModal<RouteFilterSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->options()[1]->isSelected());
    EXPECT_FALSE(sheet->options()[0]->isSelected());
    press(sheet->options()[1], Qt::Key_Space);
    ASSERT_TRUE(cleared.finish());
    // An empty filter set inside a value means that the filter was cleared. It must not be
    // confused with the missing value of a dismissal, which keeps the filter.
    EXPECT_EQ(cleared.value(), (std::optional<RouteFilterSheetResult>(RouteFilterSheetResult{{}, true})));

    // The switch closes at once with the filters unchanged, in both directions.
    for (const bool grouped : {true, false}) {
        SCOPED_TRACE(grouped ? "grouped" : "not grouped");
        // A filter is set beforehand so that a switch which dropped it would be noticed.
        StartedTask<std::optional<RouteFilterSheetResult>> switched(showRouteFilterSheet(context(), {F::sent}, grouped));
        settle();
        sheet = topModal<RouteFilterSheet>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_NE(sheet->groupingSwitch(), nullptr);
        EXPECT_EQ(sheet->groupingSwitch()->value(), grouped);
        click(sheet->groupingSwitch());
        ASSERT_TRUE(switched.finish());
        // The answer holds the value after the click, hence the opposite of the one the sheet was
        // opened with.
        EXPECT_EQ(switched.value(), (std::optional<RouteFilterSheetResult>(RouteFilterSheetResult{{F::sent}, !grouped})));
    }

    StartedTask<std::optional<RouteFilterSheetResult>> dismissed(showRouteFilterSheet(context(), {F::sent}, false));
    settle();
    ASSERT_NE(topModal<RouteFilterSheet>(), nullptr);
    dismiss();
    ASSERT_TRUE(dismissed.finish());
    // The sheet had a filter and a grouping value when it closed, but neither is returned as a
    // choice.
    EXPECT_EQ(dismissed.value(), std::nullopt);
}

// Adds the theme as a test parameter to the same fixture, so one body draws both sheets in each
// mode.
class RouteListSheetPicturesTest : public RouteListSheetsTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(RouteListSheetPicturesTest, bothSheetsShowTheirHeaderAndChoices)
{
    openWindow(GetParam());
    // With grouping offered, hardest is at index 3, and that row is searched for the accent colour
    // below.
    StartedTask<std::optional<RouteListSort>> sorting(showRouteSortSheet(context(), RouteListSort::hardest, true));
    settle();
    auto* sort = topModal<RouteSortSheet>();
    ASSERT_NE(sort, nullptr);
    const QImage sortPicture = takePicture(*window->window(), QStringLiteral("route-list-sort-sheet-") + mode());
    // The picture shows the whole window, so the row's place is worked out relative to the window
    // and not to the sheet.
    EXPECT_TRUE(showsColour(sortPicture, colorsOf(sort).accent, placeOf(sort->options()[3], window->window()), 10));
    dismiss();
    ASSERT_TRUE(sorting.finish());

    StartedTask<std::optional<RouteFilterSheetResult>> filtering(
        showRouteFilterSheet(context(), {RouteListFilter::notSent}, true));
    settle();
    auto* filter = topModal<RouteFilterSheet>();
    ASSERT_NE(filter, nullptr);
    takePicture(*window->window(), QStringLiteral("route-list-filter-sheet-") + mode());
    // Every row inside the sheet, nothing clipped.
    for (const RouteFilterOption* option : filter->options()) {
        // Here both rectangles are in the sheet's own coordinates, starting at its top left
        // corner. A row reaching past any edge fails and is named by its label.
        EXPECT_TRUE(QRect(QPoint(), filter->size()).contains(placeOf(option, filter))) << option->label().toStdString();
    }
    // The sheet must be closed before finish, because the task waits for its answer.
    dismiss();
    ASSERT_TRUE(filtering.finish());
}

INSTANTIATE_TEST_SUITE_P(Modes, RouteListSheetPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         routeListThemeName);

}  // namespace
}  // namespace vrex::testing
