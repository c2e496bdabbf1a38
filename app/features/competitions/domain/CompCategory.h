#pragma once

#include "platform/firestore/Value.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex {

// An entrant's category. The stored code is what the entrants' "category" key, a leaderboard
// entry's "c" key and the join gate's pending category hold.
enum class CompCategory : std::uint8_t { Men, Women };

// Both categories in their order.
inline constexpr CompCategory kCompCategories[] = {CompCategory::Men, CompCategory::Women};

// "m" or "f".
QString compCategoryCode(CompCategory category);

// The category whose code is exactly the given text; any other value (other texts, other case,
// numbers, null) gives none.
std::optional<CompCategory> parseCompCategory(const firestore::Value& value);

// One item of a list with its place within a category.
template <typename Item>
struct RankedItem {
    Item item;
    int rank = 0;
    bool operator==(const RankedItem&) const = default;
};

// The items of one category in list order with their places: an item ties with the kept item
// before it when `ties(previous, item)` holds and then shares its place, otherwise it gets its
// position among the kept items + 1.
template <typename Item, typename CategoryOf, typename Ties>
std::vector<RankedItem<Item>> rankedIn(const std::vector<Item>& items, CompCategory category,
                                       CategoryOf categoryOf, Ties ties)
{
    std::vector<RankedItem<Item>> kept;
    for (const Item& item : items) {
        const std::optional<CompCategory> itemCategory = categoryOf(item);
        if (!itemCategory || *itemCategory != category) continue;
        const int position = static_cast<int>(kept.size());
        if (position > 0 && ties(kept.back().item, item)) {
            kept.push_back(RankedItem<Item>{item, kept.back().rank});
        } else {
            kept.push_back(RankedItem<Item>{item, position + 1});
        }
    }
    return kept;
}

}  // namespace vrex
