#pragma once

#include <optional>
#include <vector>

namespace vrex {

// The tab shell's way back: the tabs the user left, newest last, and the rule of one back step.
// A plain object of the shell, testable without widgets.
class TabHistory {
public:
    // More tabs than the five there are: a tab never stands twice, so the cap is only a guard.
    static constexpr std::size_t kLimit = 12;

    // What one back step does.
    struct BackStep {
        // The tab to switch to, or none: nothing is left to go back to, so ask whether to leave.
        std::optional<int> tab;
    };

    explicit TabHistory(int currentTab = 0) : last_(currentTab) {}

    // The shell now shows `tab`. Answers whether the tab changed (the shell then fades the tabs in).
    // A change that a back step caused is not added to the history; any other adds the tab left.
    bool track(int tab);

    // One back step from the current tab: the newest tab left (taken off the history), else the home
    // tab when another is shown, else none. A step to a tab marks the coming change as caused by
    // back.
    BackStep back();

    const std::vector<int>& tabs() const { return tabs_; }
    int current() const { return last_; }

private:
    std::vector<int> tabs_;
    int last_;
    bool backPending_ = false;
};

}  // namespace vrex
