// The ranking's category chips: labels with counts, the chip without a category only with
// climbers or while chosen, choosing by mouse, Space and Enter; pictures in both looks.
#include "core/widgets/controls/SegmentedControl.h"
#include "tests/app/features/competitions/ranking/CompRankingFixture.h"

namespace vrex::testing {
namespace {

// Reads the chips from the control itself, in the order shown, so a chip that is missing or out of
// place changes the list.
QStringList chipLabels(CompRankFilterBar* bar)
{
    QStringList out;
    for (int i = 0; i < bar->control()->count(); ++i) out << bar->control()->segment(i)->label();
    return out;
}

TEST(CompRankFilterChips, NoneChipShowsWithClimbersOrWhileChosen)
{
    struct Case {
        CompRankFilter selected;
        int noneCount;
        bool shown;
    };
    // The chip for climbers without a category hides only when there are none and another filter
    // is chosen. The third row keeps it at a count of 0 because it is selected; hiding it would
    // leave the bar with no selected chip.
    const Case cases[] = {{CompRankFilter::all, 0, false}, {CompRankFilter::all, 1, true},
                          {CompRankFilter::none, 0, true}, {CompRankFilter::women, 3, true}};
    for (const Case& c : cases) {
        // The order is everyone, men, women, no category. Only the last number varies, as the
        // other three chips must show in any case.
        const CompRankCounts counts{5, 1, 1, c.noneCount};
        EXPECT_EQ(rankFilterChipShown(CompRankFilter::none, c.selected, counts), c.shown);
        for (CompRankFilter other : {CompRankFilter::all, CompRankFilter::men, CompRankFilter::women})
            EXPECT_TRUE(rankFilterChipShown(other, c.selected, counts));
    }
}

TEST_F(CompRankingTest, filterBarLabelsItsChipsWithCountsAndChoosesByMouseAndKeys)
{
    CompRankFilterBar* bar = openBar(CompRankFilter::all, {12, 7, 4, 1});
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(chipLabels(bar), QStringList({"Everyone · 12", "Men · 7", "Women · 4", "No category · 1"}));
    EXPECT_EQ(bar->control()->selected(), std::optional<int>(0));
    for (const char* key : {"comp-org-rank-all", "comp-org-rank-men", "comp-org-rank-women", "comp-org-rank-none"})
        EXPECT_NE(bar->findChild<QWidget*>(QString::fromLatin1(key)), nullptr) << key;

    auto* men = bar->findChild<QWidget*>(QStringLiteral("comp-org-rank-men"));
    QTest::mouseClick(men, Qt::LeftButton, {}, men->rect().center());
    settle();
    // The list collects every choice since the bar was opened, so it also proves that one click
    // reports exactly once.
    EXPECT_EQ(chosenFilters, QList<CompRankFilter>({CompRankFilter::men}));
    EXPECT_EQ(bar->filter(), CompRankFilter::men);
    EXPECT_EQ(bar->control()->selected(), std::optional<int>(1));

    auto* women = bar->findChild<QWidget*>(QStringLiteral("comp-org-rank-women"));
    // The chip needs the focus before the key is sent, as it would have after tabbing to it.
    women->setFocus(Qt::TabFocusReason);
    QTest::keyClick(women, Qt::Key_Space);
    auto* none = bar->findChild<QWidget*>(QStringLiteral("comp-org-rank-none"));
    none->setFocus(Qt::TabFocusReason);
    QTest::keyClick(none, Qt::Key_Return);
    settle();
    // Space and Enter have each added one entry in the order pressed, and the selected index
    // follows the last of them.
    EXPECT_EQ(chosenFilters, QList<CompRankFilter>({CompRankFilter::men, CompRankFilter::women, CompRankFilter::none}));
    EXPECT_EQ(bar->control()->selected(), std::optional<int>(3));

    // The chosen chip without a category stays while its count drops to 0; once another is
    // chosen it goes.
    bar->set(CompRankFilter::none, {11, 7, 4, 0});
    EXPECT_EQ(chipLabels(bar), QStringList({"Everyone · 11", "Men · 7", "Women · 4", "No category · 0"}));
    bar->set(CompRankFilter::all, {11, 7, 4, 0});
    EXPECT_EQ(chipLabels(bar), QStringList({"Everyone · 11", "Men · 7", "Women · 4"}));
    // The chip is taken out of the bar and not just hidden, so the pointer none from above must
    // not be used from here on.
    EXPECT_EQ(bar->findChild<QWidget*>(QStringLiteral("comp-org-rank-none")), nullptr);

    // Each look gets a newly opened bar with women chosen, so the pictures do not depend on the
    // clicks before.
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        openBar(CompRankFilter::women, {12, 7, 4, 1}, mode);
        takePicture(*window->window(), QStringLiteral("comp_rank_filter_bar_") + modeName(mode));
    }
}

}  // namespace
}  // namespace vrex::testing
