// The tab shell's way back without a screen: which tab changes enter the history, and where each
// back step goes.
#include "features/home/domain/shell/TabHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vrex {
namespace {

// One step of a script: a tab the shell shows (a tap, or the tab a back step went to), or a back.
struct ShellHistoryStep {
    enum Kind { show, back } kind;
    int tab = 0;
};

ShellHistoryStep shows(int tab) { return {ShellHistoryStep::show, tab}; }
ShellHistoryStep backStep() { return {ShellHistoryStep::back, 0}; }

// Runs the steps as the shell would: a back step that names a tab is followed by the shell
// showing that tab. Returns what the back steps answered (-1: leave) and leaves the history.
std::vector<int> runShellHistory(TabHistory& history, const std::vector<ShellHistoryStep>& steps)
{
    std::vector<int> answers;
    for (const ShellHistoryStep& step : steps) {
        if (step.kind == ShellHistoryStep::show) {
            history.track(step.tab);
            continue;
        }
        const TabHistory::BackStep answer = history.back();
        answers.push_back(answer.tab.value_or(-1));
        if (answer.tab) history.track(*answer.tab);
    }
    return answers;
}

TEST(TabHistoryTest, BackWalksTheTabsLeftThenHomeThenAsksToLeave)
{
    const struct {
        const char* name;
        int start;
        std::vector<ShellHistoryStep> steps;
        std::vector<int> history;
        std::vector<int> answers;
    } cases[] = {
        {"visits 0 1 0 1", 0, {shows(1), shows(0), shows(1)}, {1, 0}, {}},
        {"then back to 0", 0, {shows(1), shows(0), shows(1), backStep()}, {1}, {0}},
        {"then back to 1", 0, {shows(1), shows(0), shows(1), backStep(), backStep()}, {}, {0, 1}},
        {"then home, as the history is empty", 0, {shows(1), shows(0), shows(1), backStep(), backStep(), backStep()}, {}, {0, 1, 0}},
        {"then the leave question", 0,
         {shows(1), shows(0), shows(1), backStep(), backStep(), backStep(), backStep()}, {}, {0, 1, 0, -1}},
        {"at home from the start: leave", 0, {backStep()}, {}, {-1}},
        {"started on a tab other than home: home first", 4, {backStep(), backStep()}, {}, {0, -1}},
        {"the same tab again is no change", 0, {shows(0), shows(2), shows(2)}, {0}, {}},
        {"a tab left twice stands once, newest last", 0, {shows(2), shows(3), shows(2), shows(4)}, {0, 3, 2}, {}},
        // A back step's change is not added, so a later tap adds only the tab it leaves.
        {"a change by back adds nothing", 0, {shows(1), shows(2), backStep(), shows(3)}, {0, 1}, {1}},
    };
    for (const auto& c : cases) {
        TabHistory history(c.start);
        const std::vector<int> answers = runShellHistory(history, c.steps);
        EXPECT_EQ(history.tabs(), c.history) << c.name;
        EXPECT_EQ(answers, c.answers) << c.name;
    }
}

TEST(TabHistoryTest, TrackAnswersWhetherTheTabChangedAlsoForAChangeByBack)
{
    TabHistory history(0);
    EXPECT_FALSE(history.track(0));
    EXPECT_TRUE(history.track(3));
    ASSERT_EQ(history.back().tab, 0);
    // The shell still fades in for a change by back.
    EXPECT_TRUE(history.track(0));
    EXPECT_TRUE(history.tabs().empty());
    EXPECT_EQ(history.current(), 0);
}

TEST(TabHistoryTest, NeverHoldsMoreThanItsLimit)
{
    // Five tabs never reach the limit: a tab stands once.
    TabHistory history(0);
    for (int i = 1; i <= 200; ++i) history.track((i * 3) % 5);
    EXPECT_EQ(history.tabs().size(), 5u);
    // More distinct tabs than the limit (a guard for a wider shell): the oldest go first.
    TabHistory wide(0);
    for (int i = 1; i <= 20; ++i) wide.track(i);
    ASSERT_EQ(wide.tabs().size(), TabHistory::kLimit);
    EXPECT_EQ(wide.tabs().front(), 20 - static_cast<int>(TabHistory::kLimit));
    EXPECT_EQ(wide.tabs().back(), 19);
}

}  // namespace
}  // namespace vrex
