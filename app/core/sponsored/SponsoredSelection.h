#pragma once

// Which campaign shows where: the eligible campaigns of a placement (daily caps applied), the
// deterministic weighted rotation that picks one per card, and where ad entries go in a list.
// Nothing here depends on who the user is, so everyone sees the same campaigns in the same places.
#include "core/sponsored/SponsoredCampaign.h"

#include <QString>

#include <optional>
#include <vector>

namespace vrex {

class SponsoredFrequency;

// What every placement starts from: the loaded campaigns without the hidden ones, the store key
// and the app's language code. The empty context has none of them.
struct SponsoredContext {
    std::vector<SponsoredCampaign> campaigns;
    QString storeKey;
    QString language;
    bool operator==(const SponsoredContext&) const = default;
};

struct SponsoredTarget {
    std::optional<QString> homeSlot;
    std::optional<QString> wallId;
    std::optional<double> wallLat;
    std::optional<double> wallLng;
};

// The context's campaigns eligible for the placement now (the app clock's local time), in context
// order, leaving out those whose daily cap is reached on this installation.
std::vector<SponsoredCampaign> eligibleCampaigns(const SponsoredContext& context, const SponsoredFrequency& frequency,
                                                 SponsoredPlacement placement, const SponsoredTarget& target = {});

// The entry (index + |seed|) mod total of the rotation over the campaigns sorted by id, where a
// campaign of weight w occurs w times spread over the passes; none for no campaigns.
std::optional<SponsoredCampaign> pickCampaign(const std::vector<SponsoredCampaign>& campaigns, int index,
                                              std::int64_t seed);

// h = (31·h + code unit) mod 2^31 over the text's UTF-16 code units, from 0 (64-bit arithmetic,
// so no step overflows).
std::int64_t seedOf(const QString& text);

// The home slot's seed on a day of the month: seedOf(slot) + the day (1..31).
std::int64_t homeSlotSeed(const QString& slot, int dayOfMonth);
// The campaign a home slot shows now: the first entry of the rotation over the slot's eligible
// campaigns, seeded by the slot and today's day of the month (app clock, local); none without any.
std::optional<SponsoredCampaign> homeSlotCampaign(const SponsoredContext& context, const SponsoredFrequency& frequency,
                                                  const QString& slot);
// The walls list's seed.
inline constexpr std::int64_t kWallsListSeed = 7;

// One element of a mixed list: a content item (by its index, adIndex -1) or an ad (adIndex = the
// number of ads before it in the list).
struct Mixed {
    int itemIndex = -1;
    int adIndex = -1;
    bool isAd() const { return adIndex >= 0; }
    bool operator==(const Mixed&) const = default;
};

// The ascending positions of ads in the mixed list of n content items; an ad always stands before
// a content item, never after the last.
std::vector<int> sponsoredPositions(int itemCount, const ListPlacement& settings);
// The n items with ads at sponsoredPositions.
std::vector<Mixed> mixSponsored(int itemCount, const ListPlacement& settings);

// The ad plan of one list: the settings of the eligible campaign asking for the earliest first ad
// (ties by id), and the eligible campaigns in their given order.
struct SponsoredListPlan {
    SponsoredPlacement placement = SponsoredPlacement::routes;
    ListPlacement settings;
    std::vector<SponsoredCampaign> campaigns;
    static SponsoredListPlan from(SponsoredPlacement placement, std::vector<SponsoredCampaign> campaigns);
    bool isEmpty() const { return campaigns.empty() || !settings.on; }
    bool operator==(const SponsoredListPlan&) const = default;
};

}  // namespace vrex
