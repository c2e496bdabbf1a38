#pragma once

// The card at an ad entry of a mixed list (the walls list, a wall's routes): the campaign the
// rotation picks for the entry, in the look the campaign asks for in that list; nothing, and no
// space, without one.
#include "core/sponsored/SponsoredSelection.h"

#include <QMargins>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace vrex {

class SponsoredCard;

class SponsoredListCard final : public QWidget {
    Q_OBJECT
public:
    SponsoredListCard(SponsoredListPlan plan, int adIndex, std::int64_t seed, std::optional<QMargins> margin, bool fill,
                      QWidget* parent = nullptr);

    // The campaign picked for the entry (pickCampaign over the plan's campaigns with the ad index
    // and the list's seed), none when the plan has none.
    static std::optional<SponsoredCampaign> campaignFor(const SponsoredListPlan& plan, int adIndex, std::int64_t seed);
    // The look of a campaign in the plan's list: its walls style in the walls list, else its routes style.
    static SponsoredStyle lookFor(const SponsoredCampaign& campaign, SponsoredPlacement placement);

    std::optional<SponsoredCampaign> campaign() const;
    int adIndex() const { return adIndex_; }
    // The card shown, none without a campaign.
    SponsoredCard* card() const { return card_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int adIndex_;
    SponsoredCard* card_ = nullptr;
};

}  // namespace vrex
