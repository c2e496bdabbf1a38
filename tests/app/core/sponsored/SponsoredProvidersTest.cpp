// The session's campaigns on the embedded backend with the app's rules: nothing read signed out or
// with the switch off, the published and readable campaigns otherwise, hiding, the list plans, and
// the rules refusing every client write.
#include "core/account/AccountProviders.h"
#include "core/localization/LocaleNotifier.h"
#include "core/sponsored/SponsoredProviders.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Runs the sponsored providers against an embedded backend, a signed-in user and a real
// preferences file. Tests seed the switch and the campaigns, subscribe to the context provider,
// let pending events run and then read the context or a list plan. The container and the store are
// kept apart, so a test can replace the container and keep the preferences, as a restart would.
// Seeding goes around the access rules, which the last test exercises through the client instead.
// Events have to be drained after each change before its effect is read.
class SponsoredProvidersTest : public ServicesTest {
protected:
    void SetUp() override
    {
        // The base goes first because the backend used below belongs to it. The store and the user
        // must exist before makeContainer, which builds both into its overrides.
        ServicesTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        backend->installAsDefault();
        store = preferences::PreferencesStore::open(folder.filePath("preferences.json"));
        me = signInAs(QStringLiteral("climber"));
        container = makeContainer();
    }
    void TearDown() override
    {
        // Reverse order of the setup: subscriptions go before the container they listen to, and
        // the base with its backend goes last.
        subscriptions.clear();
        container->dispose();
        container.reset();
        ServicesTest::TearDown();
    }
    // Builds a new container over the same store and user on each call, which is what lets a test
    // play a restart.
    std::shared_ptr<providers::ProviderContainer> makeContainer()
    {
        std::vector<providers::Override> overrides;
        overrides.push_back(signedInUserOverride());
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        return providers::ProviderContainer::create(std::move(overrides));
    }
    void watchContext()
    {
        // The listener does nothing, but its subscription keeps the context provider active, so
        // later changes in the backend reach it without a new read.
        subscriptions.push_back(container->listen(sponsoredContextProvider, [](const auto&, const auto&) {}));
        settle();
    }
    static void settle()
    {
        // One change passes through several steps, from a stored document to its provider and on
        // to the context, and each may queue new events. Draining once could stop halfway, so it
        // is repeated.
        for (int i = 0; i < 8; ++i) drainEvents();
    }
    void switchOn(bool on = true)
    {
        seed("config/sponsored", {{"enabled", on}, {"stores", ValueMap{{"macos", true}}}});
        settle();
    }
    void publish(const QString& id, ValueMap changes = {})
    {
        // Walls ask for their first ad at 2, a value that other campaigns can undercut to take
        // over the settings of the plan.
        ValueMap doc{{"title", QString(QStringLiteral("Title ") + id)},
                     {"advertiser", "Rock Co"},
                     {"published", true},
                     {"stores", ValueMap{{"macos", true}}},
                     {"walls", ValueMap{{"on", true}, {"first", 2}}},
                     {"routes", ValueMap{{"on", true}}}};
        for (const auto& [key, value] : changes) doc.insert(key, value);
        seed("sponsored/" + id, doc);
    }
    // Computes the plan from the current context and view counts, so it reflects whatever has
    // settled at the moment of the call.
    SponsoredListPlan plan(SponsoredPlacement placement)
    {
        return sponsoredListPlan(container->read(sponsoredContextProvider), container->read(sponsoredFrequencyProvider),
                                 placement);
    }
    std::vector<QString> contextIds()
    {
        std::vector<QString> ids;
        for (const SponsoredCampaign& campaign : container->read(sponsoredContextProvider).campaigns) ids.push_back(campaign.id);
        return ids;
    }

    vrex::testing::TemporaryDir folder;
    QString me;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::shared_ptr<providers::ProviderContainer> container;
    std::vector<providers::ProviderSubscription> subscriptions;
};

TEST_F(SponsoredProvidersTest, signedOutOrSwitchedOffNothingIsShown)
{
    // Published before anything is watched, so the empty results below come from the switch and
    // not from a lack of campaigns.
    publish("shoes");
    watchContext();
    EXPECT_TRUE(contextIds().empty()) << "no switch document";
    seed("config/sponsored", {{"enabled", true}, {"stores", ValueMap{{"macos", "true"}}}});
    settle();
    EXPECT_TRUE(contextIds().empty()) << "a text is no switch";
    switchOn();
    EXPECT_EQ(contextIds(), (std::vector<QString>{"shoes"}));
    EXPECT_EQ(container->read(sponsoredContextProvider).storeKey, "macos");
    switchOn(false);
    EXPECT_TRUE(contextIds().empty()) << "switching off empties every placement at once";
    switchOn();
    signOut();
    settle();
    EXPECT_TRUE(contextIds().empty());
    // Signed out, the config provider still holds a value, one that is off. Reading through
    // valueOrNull without a check relies on that.
    EXPECT_FALSE(container->read(sponsoredConfigProvider).valueOrNull()->enabled);
}

TEST_F(SponsoredProvidersTest, onlyPublishedReadableCampaignsLoadAndChangesArriveLive)
{
    switchOn();
    publish("shoes");
    publish("draft", {{"published", false}});
    // The capital letters make this id invalid, so the document is published but never becomes a
    // campaign.
    publish("Bad-Id");
    publish("blank", {{"title", "  "}});
    watchContext();
    EXPECT_EQ(contextIds(), (std::vector<QString>{"shoes"}));
    publish("chalk", {{"walls", ValueMap{{"on", true}, {"first", 1}, {"every", 2}}}});
    settle();
    // Campaigns come in id order, not in the order of publishing: chalk was added last and stands
    // first.
    EXPECT_EQ(contextIds(), (std::vector<QString>{"chalk", "shoes"}));
    const SponsoredListPlan walls = plan(SponsoredPlacement::walls);
    // Shoes asks for position 2 and chalk for 1, so chalk's settings apply to the whole list while
    // both campaigns stay in it.
    EXPECT_EQ(walls.settings.first, 1) << "chalk asks for the earliest ad";
    EXPECT_EQ(walls.campaigns.size(), 2u);
}

TEST_F(SponsoredProvidersTest, hidingDropsCampaignsAtOnceAndSurvivesARestart)
{
    switchOn();
    publish("shoes");
    publish("chalk");
    watchContext();
    container->read(hiddenSponsoredProvider.notifier())->hide("shoes");
    settle();
    EXPECT_EQ(contextIds(), (std::vector<QString>{"chalk"}));
    container->read(hiddenSponsoredProvider.notifier())->hide("chalk");
    settle();
    // The comparison covers the store key as well, so the context does not merely have an empty
    // list but equals a default one.
    EXPECT_EQ(container->read(sponsoredContextProvider), SponsoredContext{}) << "all hidden: the empty context";
    EXPECT_TRUE(plan(SponsoredPlacement::routes).isEmpty());
    // The ids are stored in the order they were hidden, not sorted like the context.
    EXPECT_EQ(store->getStringList("sponsored_hidden_v1"), (QStringList{"shoes", "chalk"}));

    // The old subscriptions belong to the old container and must go before it is disposed. The
    // store stays, so the new container can learn of the hidden ids only from the preferences.
    subscriptions.clear();
    container->dispose();
    container = makeContainer();
    watchContext();
    EXPECT_TRUE(contextIds().empty());
}

TEST_F(SponsoredProvidersTest, languageTargetingFollowsTheAppLanguage)
{
    switchOn();
    publish("czech", {{"target", ValueMap{{"languages", ValueList{"cs"}}}}});
    watchContext();
    awaitTask(container->read(localeProvider.notifier())->setLocale(l10n::Locale(QStringLiteral("cs"))));
    settle();
    // The plan is asked and not the context, because the language is checked when eligible
    // campaigns are picked for a placement.
    EXPECT_EQ(plan(SponsoredPlacement::walls).campaigns.size(), 1u);
    awaitTask(container->read(localeProvider.notifier())->setLocale(l10n::Locale(QStringLiteral("en"))));
    settle();
    EXPECT_TRUE(plan(SponsoredPlacement::walls).isEmpty());
}

TEST_F(SponsoredProvidersTest, clientsReadButNeverWriteCampaignsOrTheSwitch)
{
    publish("shoes");
    const struct {
        // An overwrite, a creation and a change of the switch, each by a signed-in user, must all
        // be refused.
        const char* path;
        ValueMap data;
    } writes[] = {
        {"sponsored/shoes", {{"title", "Mine"}, {"advertiser", "Me"}, {"published", true}}},
        {"sponsored/new", {{"title", "Mine"}, {"advertiser", "Me"}, {"published", true}}},
        {"config/sponsored", {{"enabled", true}}},
    };
    for (const auto& write : writes) {
        SCOPED_TRACE(write.path);
        EXPECT_THROW(awaitTask(db().doc(QString::fromLatin1(write.path)).set(write.data)), firestore::FirestoreException);
    }
    EXPECT_THROW(awaitTask(db().doc("sponsored/shoes").remove()), firestore::FirestoreException);
    // Read past the client, to show that the refused writes and the refused removal left the
    // document as seeded.
    EXPECT_EQ(stored("sponsored/shoes")->value("title"), Value("Title shoes"));
    EXPECT_FALSE(exists("sponsored/new"));
    EXPECT_TRUE(awaitTask(db().doc("sponsored/shoes").get()).exists()) << "a signed-in user reads them";
    signOut();
    // The user has just read this document, so the read is forced to the server, where the rules
    // decide, and a cached copy cannot answer.
    EXPECT_THROW(awaitTask(db().doc("sponsored/shoes").get({firestore::Source::Server})), firestore::FirestoreException);
}

}  // namespace
}  // namespace vrex::testing
