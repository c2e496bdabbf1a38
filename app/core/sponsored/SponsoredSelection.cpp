/*
 * Decides which campaigns may show in a placement, which one a card gets, and where ads stand
 * among a list's items. A home slot runs the whole chain: eligible campaigns first, then the
 * rotation, seeded by slot and day. For a list, the plan carries the settings that the position
 * functions take. Nothing is kept here between calls; results follow from the arguments and, for
 * eligibility and home slots, from the app clock.
 */
#include "core/sponsored/SponsoredSelection.h"

#include "core/sponsored/SponsoredFrequency.h"
#include "platform/clock/Clock.h"

#include <algorithm>
#include <cstdlib>

namespace vrex {

std::vector<SponsoredCampaign> eligibleCampaigns(const SponsoredContext& context, const SponsoredFrequency& frequency,
                                                 SponsoredPlacement placement, const SponsoredTarget& target)
{
    // Read once, so eligibility and the daily cap are judged at the same moment for every
    // campaign.
    const QDateTime now = clock::Clock::current().now().toLocalTime();
    std::vector<SponsoredCampaign> eligible;
    for (const SponsoredCampaign& campaign : context.campaigns) {
        if (!campaign.eligible(target.homeSlot, context.language, now, placement, context.storeKey, target.wallId,
                               target.wallLat, target.wallLng)) {
            continue;
        }
        // A cap of 0 means no cap. With a cap of 3, two views today keep the campaign in and the
        // third takes it out.
        if (campaign.perUserDay != 0 && frequency.viewsToday(campaign.id, now) >= campaign.perUserDay) continue;
        eligible.push_back(campaign);
    }
    return eligible;
}

// Weights a=3 and b=1 give a total of 4 and the passes "a b", "a", "a". Index 0 with seed 7 is
// position 3, so a; index 1 wraps to position 0, a again. With distinct ids, sorting makes the
// result independent of the caller's order.
std::optional<SponsoredCampaign> pickCampaign(const std::vector<SponsoredCampaign>& campaigns, int index,
                                              std::int64_t seed)
{
    if (campaigns.empty()) return std::nullopt;
    std::vector<const SponsoredCampaign*> sorted;
    sorted.reserve(campaigns.size());
    for (const SponsoredCampaign& campaign : campaigns) sorted.push_back(&campaign);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SponsoredCampaign* a, const SponsoredCampaign* b) { return a->id < b->id; });
    std::int64_t total = 0;
    for (const SponsoredCampaign* campaign : sorted) total += std::max(1, campaign->weight);
    std::int64_t position = (index + std::llabs(seed)) % total;
    // A negative index can leave a negative remainder; position must lie in 0..total-1 or the loop
    // below would not end.
    if (position < 0) position += total;
    // The entry at `position` of the passes: pass p holds every campaign whose weight exceeds p.
    for (int pass = 0;; ++pass) {
        for (const SponsoredCampaign* campaign : sorted) {
            if (std::max(1, campaign->weight) <= pass) continue;
            if (position-- == 0) return *campaign;
        }
    }
}

std::int64_t seedOf(const QString& text)
{
    constexpr std::int64_t modulus = std::int64_t{1} << 31;
    std::int64_t h = 0;
    for (const QChar c : text) h = (31 * h + c.unicode()) % modulus;
    return h;
}

// Adding the day moves the slot one entry along the rotation from day to day while the same
// campaigns stay eligible, apart from the jump at a month's end.
std::int64_t homeSlotSeed(const QString& slot, int dayOfMonth)
{
    return seedOf(slot) + dayOfMonth;
}

std::optional<SponsoredCampaign> homeSlotCampaign(const SponsoredContext& context, const SponsoredFrequency& frequency,
                                                  const QString& slot)
{
    const int day = clock::Clock::current().now().toLocalTime().date().day();
    const std::vector<SponsoredCampaign> eligible =
        eligibleCampaigns(context, frequency, SponsoredPlacement::home, SponsoredTarget{slot, {}, {}, {}});
    return pickCampaign(eligible, 0, homeSlotSeed(slot, day));
}

// With first 2, every 3, no max and 7 items, ads go before items 2 and 5, at mixed positions 2 and
// 6: each earlier ad shifts the later ones by one.
std::vector<int> sponsoredPositions(int itemCount, const ListPlacement& settings)
{
    std::vector<int> positions;
    if (!settings.on || itemCount <= 0 || settings.first >= itemCount) return positions;
    for (int b = settings.first; b < itemCount; b += settings.every) {
        if (settings.max != 0 && static_cast<int>(positions.size()) >= settings.max) break;
        positions.push_back(b + static_cast<int>(positions.size()));
        // Without a positive step the loop could not advance, so such settings give a single ad.
        if (settings.every <= 0) break;
    }
    return positions;
}

std::vector<Mixed> mixSponsored(int itemCount, const ListPlacement& settings)
{
    const std::vector<int> positions = sponsoredPositions(itemCount, settings);
    std::vector<Mixed> mixed;
    mixed.reserve(static_cast<std::size_t>(std::max(0, itemCount)) + positions.size());
    auto nextAd = positions.begin();
    int ads = 0;
    for (int item = 0; item < itemCount;) {
        if (nextAd != positions.end() && *nextAd == static_cast<int>(mixed.size())) {
            mixed.push_back(Mixed{-1, ads++});
            ++nextAd;
        } else {
            mixed.push_back(Mixed{item++, -1});
        }
    }
    return mixed;
}

SponsoredListPlan SponsoredListPlan::from(SponsoredPlacement placement, std::vector<SponsoredCampaign> campaigns)
{
    if (campaigns.empty()) return {};
    // Only finds the deciding campaign; the others stay in the plan, in their order, under its
    // settings.
    const auto decides = std::min_element(
        campaigns.begin(), campaigns.end(), [placement](const SponsoredCampaign& a, const SponsoredCampaign& b) {
            const int firstA = a.listSettings(placement).first;
            const int firstB = b.listSettings(placement).first;
            return firstA != firstB ? firstA < firstB : a.id < b.id;
        });
    SponsoredListPlan plan;
    plan.placement = placement;
    plan.settings = decides->listSettings(placement);
    plan.campaigns = std::move(campaigns);
    return plan;
}

}  // namespace vrex
