/*
 * Connects the campaign data to the widgets as a chain of providers. The signed-in state opens the
 * config stream, the config opens the campaigns stream when it allows this store, and the context
 * provider combines the loaded campaigns with the hidden ids and the language. A change at one
 * link rebuilds those after it. The list plan is worked out from that context on request, together
 * with the view counts. Errors of the two Firestore streams are swallowed, so a failure leaves the
 * last campaigns in place or shows none.
 */
#include "core/sponsored/SponsoredProviders.h"

#include "core/account/AccountProviders.h"
#include "core/localization/LocaleNotifier.h"
#include "core/localization/SupportedLocales.h"
#include "platform/firestore/Firestore.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"

namespace vrex {

namespace {

using providers::Ref;

template <typename T>
Stream<T> sponsoredQuiet(Stream<T> stream)
{
    // Errors emit nothing: what was shown stays.
    return stream.handleError([](std::exception_ptr) { return std::optional<T>(); });
}

QString sponsoredLanguage(Ref& ref)
{
    return resolveAppLocale(ref.watch(localeProvider), deviceLocale()).languageCode();
}

}  // namespace

// Preferences that are not provided become a null store, which SponsoredFrequency and
// HiddenSponsoredIds both accept: counts read 0 and nothing is saved. Other exceptions pass
// through.
const providers::Provider<std::shared_ptr<preferences::PreferencesStore>> sponsoredPreferencesProvider(
    "sponsoredPreferencesProvider", [](Ref& ref) -> std::shared_ptr<preferences::PreferencesStore> {
        try {
            return ref.watch(preferences::preferencesProvider);
        } catch (const providers::UnimplementedError&) {
            return nullptr;
        }
    });

const providers::Provider<QString> sponsoredStoreProvider("sponsoredStoreProvider",
                                                          [](Ref&) { return QString::fromLatin1(kAppPlatform); });

const providers::StreamProvider<SponsoredConfig> sponsoredConfigProvider(
    "sponsoredConfigProvider", [](Ref& ref) -> Stream<SponsoredConfig> {
        // Selects only whether somebody is signed in, so a change to the profile does not restart
        // the listen.
        const bool signedIn = ref.watch(currentUserProvider.select(
            [](const std::optional<AppUser>& user) { return user && !user->uid.isEmpty(); }));
        // The default config is off for every store, so signing out also empties the campaigns
        // stream.
        if (!signedIn) return Stream<SponsoredConfig>::value(SponsoredConfig{});
        try {
            return sponsoredQuiet(firestore::Firestore::instance()
                                      .collection(QStringLiteral("config"))
                                      .doc(QStringLiteral("sponsored"))
                                      .snapshots()
                                      .map([](const firestore::DocumentSnapshot& snapshot) {
                                          return SponsoredConfig::fromMap(
                                              snapshot.exists() ? std::optional(snapshot.data()) : std::nullopt);
                                      }));
        } catch (...) {
            // A throw while the listen is set up takes the same path as a later stream error: it
            // is swallowed, and no config is emitted.
            return sponsoredQuiet(Stream<SponsoredConfig>::error(std::current_exception()));
        }
    });

const providers::StreamProvider<std::vector<SponsoredCampaign>> sponsoredCampaignsProvider(
    "sponsoredCampaignsProvider", [](Ref& ref) -> Stream<std::vector<SponsoredCampaign>> {
        using Campaigns = std::vector<SponsoredCampaign>;
        const QString storeKey = ref.watch(sponsoredStoreProvider);
        const providers::AsyncValue<SponsoredConfig> config = ref.watch(sponsoredConfigProvider);
        // While the config is loading or switched off for this store, the campaigns query is not
        // opened and the list is empty. The config is watched, so turning the switch on or off
        // takes effect while the app runs.
        if (!config.hasValue() || !config.valueOrNull()->onFor(storeKey)) return Stream<Campaigns>::value(Campaigns{});
        try {
            return sponsoredQuiet(firestore::Firestore::instance()
                                      .collection(QStringLiteral("sponsored"))
                                      .where(QStringLiteral("published"), firestore::FilterOperator::Equal, true)
                                      .snapshots()
                                      .map([](const firestore::QuerySnapshot& snapshot) {
                                          Campaigns campaigns;
                                          for (const firestore::DocumentSnapshot& document : snapshot.docs()) {
                                              // A document that fromMap() rejects is left out
                                              // alone; the rest of the snapshot still counts.
                                              if (auto campaign =
                                                      SponsoredCampaign::fromMap(document.id(), document.data())) {
                                                  campaigns.push_back(std::move(*campaign));
                                              }
                                          }
                                          return campaigns;
                                      }));
        } catch (...) {
            return sponsoredQuiet(Stream<Campaigns>::error(std::current_exception()));
        }
    });

QStringList HiddenSponsored::build()
{
    // Read once rather than watched: after this the state in memory leads, and the stored list
    // follows it.
    return HiddenSponsoredIds::load(ref().read(sponsoredPreferencesProvider).get());
}

// The state changes before the write starts, so the campaign disappears at once, even if saving
// fails. An id already hidden returns early and causes neither a rebuild nor a write. The state
// keeps every id; only the stored copy is cut to kKept.
void HiddenSponsored::hide(const QString& campaignId)
{
    const QStringList next = HiddenSponsoredIds::added(state(), campaignId);
    if (next == state()) return;
    setState(next);
    HiddenSponsoredIds::store(ref().read(sponsoredPreferencesProvider), next);
}

const providers::Provider<SponsoredContext> sponsoredContextProvider(
    "sponsoredContextProvider", [](Ref& ref) -> SponsoredContext {
        // All four sources are watched before the first return, so an empty result is still
        // rebuilt when any of them changes.
        const QString storeKey = ref.watch(sponsoredStoreProvider);
        const providers::AsyncValue<std::vector<SponsoredCampaign>> loaded = ref.watch(sponsoredCampaignsProvider);
        const QStringList hidden = ref.watch(hiddenSponsoredProvider);
        const QString language = sponsoredLanguage(ref);
        // An empty context stands for every case with nothing to show, and sponsoredListPlan()
        // ends early on it.
        if (storeKey.isEmpty() || !loaded.hasValue() || loaded.valueOrNull()->empty()) return {};
        SponsoredContext context{{}, storeKey, language};
        for (const SponsoredCampaign& campaign : *loaded.valueOrNull()) {
            // Hidden campaigns are removed here, so everything built from the context leaves them
            // out without its own check.
            if (!hidden.contains(campaign.id)) context.campaigns.push_back(campaign);
        }
        if (context.campaigns.empty()) return {};
        return context;
    });

const providers::Provider<SponsoredFrequency> sponsoredFrequencyProvider(
    "sponsoredFrequencyProvider",
    [](Ref& ref) { return SponsoredFrequency(ref.watch(sponsoredPreferencesProvider)); });

// Takes the context and the counts as arguments and needs no ref, so it also serves callers that
// already hold both.
SponsoredListPlan sponsoredListPlan(const SponsoredContext& context, const SponsoredFrequency& frequency,
                                    SponsoredPlacement placement, const SponsoredTarget& wall)
{
    if (context.campaigns.empty()) return {};
    return SponsoredListPlan::from(placement, eligibleCampaigns(context, frequency, placement, wall));
}

SponsoredListPlan watchSponsoredListPlan(providers::WidgetRef& ref, SponsoredPlacement placement,
                                         const SponsoredTarget& wall)
{
    const SponsoredContext context = ref.watch(sponsoredContextProvider);
    // The context is watched but the frequency only read. Counting a view changes no provider
    // state either, so it does not by itself rebuild the list while the user scrolls; new counts
    // are seen at the next build.
    return sponsoredListPlan(context, ref.read(sponsoredFrequencyProvider), placement, wall);
}

}  // namespace vrex
