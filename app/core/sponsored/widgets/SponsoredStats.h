#pragma once

// The sponsored cards' analytics events: "ad_view", "ad_click", "ad_info", "ad_hide" and
// "ad_report", each keyed by the campaign, the placement and the store key joined by "~".
#include "core/analytics/Analytics.h"
#include "core/sponsored/SponsoredCampaign.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <functional>

class QWidget;

namespace vrex {

// Where the events go: Analytics::instance() unless a container says otherwise.
using SponsoredTrack = std::function<void(const QString& name, EventDetails details)>;
extern const providers::Provider<SponsoredTrack> sponsoredTrackProvider;

class SponsoredStats {
public:
    explicit SponsoredStats(SponsoredTrack track) : track_(std::move(track)) {}
    // The events of the widget's container.
    static SponsoredStats of(const QWidget* widget);

    // Campaign id, placement text and store key joined by "~" (at most 35 characters with the
    // campaign id pattern's 22, so the analytics limit of 40 never cuts it).
    static QString key(const QString& campaignId, SponsoredPlacement placement, const QString& storeKey);

    void view(const SponsoredCampaign& campaign, SponsoredPlacement placement, const QString& storeKey) const;
    void click(const SponsoredCampaign& campaign, SponsoredPlacement placement, const QString& storeKey) const;
    void info(const SponsoredCampaign& campaign, SponsoredPlacement placement, const QString& storeKey) const;
    void hide(const SponsoredCampaign& campaign, SponsoredPlacement placement, const QString& storeKey) const;
    void report(const SponsoredCampaign& campaign, SponsoredPlacement placement, const QString& storeKey) const;

private:
    void send(const QString& name, const SponsoredCampaign& campaign, SponsoredPlacement placement,
              const QString& storeKey) const;
    SponsoredTrack track_;
};

}  // namespace vrex
