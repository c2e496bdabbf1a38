/*
 * Picks a campaign for one list entry while being constructed and wraps a card around it. The
 * choice is made once, so showing another campaign takes a new widget. When nothing is picked,
 * card_ stays null and the size methods answer zero.
 */
#include "core/sponsored/widgets/SponsoredListCard.h"

#include "core/sponsored/widgets/SponsoredCard.h"

namespace vrex {

SponsoredListCard::SponsoredListCard(SponsoredListPlan plan, int adIndex, std::int64_t seed,
                                     std::optional<QMargins> margin, bool fill, QWidget* parent)
    : QWidget(parent), adIndex_(adIndex)
{
    setAttribute(Qt::WA_TranslucentBackground);
    const std::optional<SponsoredCampaign> picked = campaignFor(plan, adIndex, seed);
    // When filling, the height hint is ignored and the cell decides; otherwise the height is fixed
    // to what the card needs at the given width.
    QSizePolicy policy(QSizePolicy::Preferred, fill ? QSizePolicy::Ignored : QSizePolicy::Fixed);
    policy.setHeightForWidth(!fill);
    setSizePolicy(policy);
    if (!picked) {
        setObjectName(QStringLiteral("sponsoredListCard"));
        setFixedHeight(0);
        return;
    }
    // The name holds the campaign and the entry, so another campaign is another card.
    setObjectName(QStringLiteral("ad-") + picked->id + QLatin1Char('-') + QString::number(adIndex));
    card_ = new SponsoredCard(*picked, plan.placement, lookFor(*picked, plan.placement), margin, fill, this);
}

std::optional<SponsoredCampaign> SponsoredListCard::campaignFor(const SponsoredListPlan& plan, int adIndex,
                                                                std::int64_t seed)
{
    // A negative index means no ad entry and never reaches the rotation.
    if (adIndex < 0) return std::nullopt;
    return pickCampaign(plan.campaigns, adIndex, seed);
}

SponsoredStyle SponsoredListCard::lookFor(const SponsoredCampaign& campaign, SponsoredPlacement placement)
{
    return placement == SponsoredPlacement::walls ? campaign.walls.style : campaign.routes.style;
}

std::optional<SponsoredCampaign> SponsoredListCard::campaign() const
{
    if (!card_) return std::nullopt;
    return card_->campaign();
}

// The width is passed on unchanged because resizeEvent gives the card the whole area; an inset in
// one place would need the same in the other.
int SponsoredListCard::heightForWidth(int width) const
{
    return card_ ? card_->heightForWidth(width) : 0;
}

QSize SponsoredListCard::sizeHint() const
{
    return card_ ? card_->sizeHint() : QSize(0, 0);
}

void SponsoredListCard::resizeEvent(QResizeEvent*)
{
    if (card_) card_->setGeometry(rect());
}

}  // namespace vrex
