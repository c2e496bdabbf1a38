#include "features/home/domain/shell/TabHistory.h"

#include <algorithm>

namespace vrex {

namespace {
constexpr int tabHistoryHomeTab = 0;
}  // namespace

bool TabHistory::track(int tab)
{
    if (tab == last_) return false;
    if (backPending_) {
        backPending_ = false;
    } else {
        std::erase(tabs_, last_);
        tabs_.push_back(last_);
        if (tabs_.size() > kLimit) tabs_.erase(tabs_.begin());
    }
    last_ = tab;
    return true;
}

TabHistory::BackStep TabHistory::back()
{
    // The tab shown is no step back (a change the shell never saw could leave it at the end).
    while (!tabs_.empty() && tabs_.back() == last_) tabs_.pop_back();
    if (!tabs_.empty()) {
        const int tab = tabs_.back();
        tabs_.pop_back();
        backPending_ = true;
        return {tab};
    }
    if (last_ != tabHistoryHomeTab) {
        backPending_ = true;
        return {tabHistoryHomeTab};
    }
    return {std::nullopt};
}

}  // namespace vrex
