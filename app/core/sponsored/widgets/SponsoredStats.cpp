/*
 * Turns what happens to a campaign into named analytics events. The five event methods differ only
 * in the name they pass to send(), which builds the key and calls the tracking function that of()
 * read from the widget's providers.
 */
#include "core/sponsored/widgets/SponsoredStats.h"

#include "platform/providers/WidgetRef.h"

namespace vrex {

// The tracking function comes from a provider, so the event methods never touch the analytics
// instance themselves.
const providers::Provider<SponsoredTrack> sponsoredTrackProvider("sponsoredTrackProvider", [](providers::Ref&) {
    return SponsoredTrack([](const QString& name, EventDetails details) {
        Analytics::instance().track(name, std::move(details));
    });
});

SponsoredStats SponsoredStats::of(const QWidget* widget)
{
    return SponsoredStats(providers::read(widget, sponsoredTrackProvider));
}

// Campaign, placement and store are joined with '~', so the same campaign gets a separate key for
// each placement and store. The order is part of the key.
QString SponsoredStats::key(const QString& campaignId, SponsoredPlacement placement, const QString& storeKey)
{
    return campaignId + QLatin1Char('~') + placementText(placement) + QLatin1Char('~') + storeKey;
}

void SponsoredStats::send(const QString& name, const SponsoredCampaign& campaign, SponsoredPlacement placement,
                          const QString& storeKey) const
{
    // With an empty tracking function every event is silently dropped.
    if (!track_) return;
    EventDetails details;
    details.key = key(campaign.id, placement, storeKey);
    track_(name, std::move(details));
}

void SponsoredStats::view(const SponsoredCampaign& c, SponsoredPlacement p, const QString& s) const
{
    send(QStringLiteral("ad_view"), c, p, s);
}
void SponsoredStats::click(const SponsoredCampaign& c, SponsoredPlacement p, const QString& s) const
{
    send(QStringLiteral("ad_click"), c, p, s);
}
void SponsoredStats::info(const SponsoredCampaign& c, SponsoredPlacement p, const QString& s) const
{
    send(QStringLiteral("ad_info"), c, p, s);
}
void SponsoredStats::hide(const SponsoredCampaign& c, SponsoredPlacement p, const QString& s) const
{
    send(QStringLiteral("ad_hide"), c, p, s);
}
void SponsoredStats::report(const SponsoredCampaign& c, SponsoredPlacement p, const QString& s) const
{
    send(QStringLiteral("ad_report"), c, p, s);
}

}  // namespace vrex
