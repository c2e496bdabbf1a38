#pragma once

// The sponsored feature as screens watch it, in the signed-in user's container: the switch, the
// published campaigns (only while the switch is on for this installation), the hidden campaigns,
// the context every placement starts from, the view counter, and a list's ad plan.
#include "core/sponsored/SponsoredCampaign.h"
#include "core/sponsored/SponsoredFrequency.h"
#include "core/sponsored/SponsoredSelection.h"
#include "platform/providers/Providers.h"
#include "platform/providers/WidgetRef.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace vrex {

namespace preferences {
class PreferencesStore;
}

// The device's preferences store, none in a container without one.
extern const providers::Provider<std::shared_ptr<preferences::PreferencesStore>> sponsoredPreferencesProvider;
// The store key of this build (kAppPlatform).
extern const providers::Provider<QString> sponsoredStoreProvider;
// config/sponsored; signed out, off with no stores. A failing stream keeps the last value.
extern const providers::StreamProvider<SponsoredConfig> sponsoredConfigProvider;
// The published campaigns while the switch is on for the store, else one empty list. Unreadable
// documents are left out; a failing stream keeps the last list.
extern const providers::StreamProvider<std::vector<SponsoredCampaign>> sponsoredCampaignsProvider;

// The ids the user hid, in the order hidden; kept in the device's preferences (the last 300).
class HiddenSponsored : public providers::StateNotifier<QStringList> {
public:
    QStringList build();
    // Drops the campaign from every placement at once and stores the list, not awaited.
    void hide(const QString& campaignId);
};
inline const auto hiddenSponsoredProvider = providers::NotifierProvider<HiddenSponsored>("hiddenSponsoredProvider");

// The loaded campaigns without the hidden ones, the store key and the app's language.
extern const providers::Provider<SponsoredContext> sponsoredContextProvider;
extern const providers::Provider<SponsoredFrequency> sponsoredFrequencyProvider;

// The ad plan of a list (walls or routes; the walls list passes no wall); the calling view is
// rebuilt when the context or the language changes. Daily caps are read once per call.
SponsoredListPlan watchSponsoredListPlan(providers::WidgetRef& ref, SponsoredPlacement placement,
                                         const SponsoredTarget& wall = {});
// The plan of a list from a context and the view counts: the empty plan for the empty context.
SponsoredListPlan sponsoredListPlan(const SponsoredContext& context, const SponsoredFrequency& frequency,
                                    SponsoredPlacement placement, const SponsoredTarget& wall = {});

}  // namespace vrex
