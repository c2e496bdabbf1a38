#pragma once

#include "core/sponsored/SponsoredCampaign.h"

#include <QString>

#include <QWidget>

#include <optional>

namespace vrex {

class SponsoredCard;

// One sponsored slot of the home page: the campaign chosen for it today (the slot's own rotation,
// seeded by its name and the day of the month) in the campaign's home look, with 16 below it, or
// nothing (no space) without one. Another campaign makes another card.
class HomeSponsoredSlot : public QWidget {
    Q_OBJECT
public:
    // slotName: the home slot ("myWalls", "latestSends", "latestRoutes", "favorites", "projects", "bottom").
    explicit HomeSponsoredSlot(QString slotName, QWidget* parent = nullptr);

    // The home page's side inset, left and right of the card.
    void setHorizontalInset(int inset);
    const QString& slotName() const { return slot_; }
    // The card shown, none without a campaign.
    SponsoredCard* card() const { return card_; }

private:
    void present(const std::optional<SponsoredCampaign>& campaign);

    QString slot_;
    SponsoredCard* card_ = nullptr;
};

}  // namespace vrex
