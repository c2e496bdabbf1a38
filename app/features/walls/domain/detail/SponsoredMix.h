#pragma once

// Where sponsored slots go among a list's items: the placement a sponsored plan gives and the mix it
// makes. Plain rules, so the lists' plans can be worked out and tested without widgets.
#include <vector>

namespace vrex {

// Where sponsored slots go in a list.
struct SponsoredListPlacement {
    bool on = false;
    int first = 10;
    int every = 5;
    int max = 3;
    bool operator==(const SponsoredListPlacement&) const = default;
};

// One entry of a mixed list: a content item (adIndex −1) or a sponsored slot (adIndex ≥ 0).
struct Mixed {
    int itemIndex = -1;
    int adIndex = -1;
    bool isAd() const { return adIndex >= 0; }
    bool operator==(const Mixed&) const = default;
};

// The items in order with sponsored slots after `first` items, then after every `every` further
// items, at most `max`; never after the last item.
std::vector<Mixed> mixSponsored(int itemCount, const SponsoredListPlacement& placement);

}  // namespace vrex
