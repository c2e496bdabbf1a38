// The session's entrant providers over the embedded backend: loading while signed out, following
// the documents once signed in.
#include "tests/app/features/competitions/EntrantsDataFixture.h"

#include "core/account/AccountProviders.h"
#include "features/competitions/presentation/providers/EntrantProviders.h"
#include "platform/providers/ProviderContainer.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Adds a provider container to the backend fixture. A test opens the container itself, so that it
// can choose to be signed in or out at that moment.
class EntrantProvidersTest : public EntrantsDataTest {
protected:
    void TearDown() override
    {
        // Subscriptions go first, then the container they belong to, and the base class drains the
        // remaining events last. The container is null when a test never opened one.
        watching.clear();
        if (container) container->dispose();
        container.reset();
        EntrantsDataTest::TearDown();
    }
    void openContainer()
    {
        std::vector<providers::Override> overrides;
        overrides.push_back(signedInUserOverride());
        container = providers::ProviderContainer::create(std::move(overrides));
        const CompEntrantKey key{"c1", me};
        // The callbacks are empty because the tests read the states directly; the subscriptions
        // are kept so that the families stay listened to until TearDown.
        watching.push_back(container->listen(entrantNameProvider(key), [](const auto&, const auto&) {}));
        watching.push_back(container->listen(entrantCategoryProvider(key), [](const auto&, const auto&) {}));
        watching.push_back(container->listen(participantJoinedAtProvider(key), [](const auto&, const auto&) {}));
        watching.push_back(container->listen(compCategoriesProvider("c1"), [](const auto&, const auto&) {}));
        settle();
    }

    // The value a family member holds; none (and a failure) while it loads or failed.
    template <typename Handle>
    auto valueOf(const Handle& handle)
    {
        const auto state = container->read(handle);
        using Value = std::decay_t<decltype(*state.valueOrNull())>;
        // This check does not stop the test. A missing value is returned as an outer none, which
        // also differs from held<T>(), a delivered none.
        EXPECT_TRUE(state.hasValue() && !state.hasError()) << "no value";
        return state.valueOrNull() ? std::optional<Value>(*state.valueOrNull()) : std::optional<Value>();
    }

    std::shared_ptr<providers::ProviderContainer> container;
    std::vector<providers::ProviderSubscription> watching;
};

TEST_F(EntrantProvidersTest, SignedOutTheFamiliesStayLoadingUntilSignIn)
{
    // The document exists before anybody signs out, so the loading states below come from the
    // missing sign-in and not from missing data.
    seed("competitions/c1/entrants/" + me, ValueMap{{"uid", me}, {"fullName", "Jana Nová"}, {"category", "f"}});
    signOut();
    openContainer();
    const CompEntrantKey key{"c1", me};
    EXPECT_TRUE(container->read(entrantNameProvider(key)).isLoading());
    EXPECT_TRUE(container->read(entrantCategoryProvider(key)).isLoading());
    EXPECT_TRUE(container->read(participantJoinedAtProvider(key)).isLoading());
    EXPECT_TRUE(container->read(compCategoriesProvider("c1")).isLoading());

    // The key was built from the uid that "jana" got in SetUp, so signing in under the same name
    // must lead back to the same documents.
    signInAs("jana");
    settle();
    EXPECT_EQ(valueOf(entrantNameProvider(key)), held<QString>("Jana Nová"));
    EXPECT_EQ(valueOf(entrantCategoryProvider(key)), held(CompCategory::Women));
    // No participant document was seeded: the family has finished loading and delivers none, which
    // is different from the loading state above.
    EXPECT_EQ(valueOf(participantJoinedAtProvider(key)), held<QDateTime>());
}

TEST_F(EntrantProvidersTest, SignedInTheyFollowTheSavedNameCategoryAndJoin)
{
    openContainer();
    const CompEntrantKey key{"c1", me};
    EXPECT_EQ(valueOf(entrantNameProvider(key)), held<QString>());

    awaitTask(container->read(entrantNamesProvider)->save("c1", me, "Jana Nová", CompCategory::Women));
    // A refused join would make the join time below meaningless, so the test stops here in that
    // case.
    ASSERT_EQ(join("c1", kPassword), std::nullopt);
    settle();
    EXPECT_EQ(valueOf(entrantNameProvider(key)), held<QString>("Jana Nová"));
    EXPECT_EQ(valueOf(entrantCategoryProvider(key)), held(CompCategory::Women));
    // The manual clock stands still between the join and this check, so the server's stamp can be
    // compared exactly, once converted to local time.
    EXPECT_EQ(valueOf(participantJoinedAtProvider(key)), held(clock.now().toLocalTime()));
    EXPECT_FALSE(container->read(compCategoriesProvider("c1")).hasError())
        << "a climber's refused listing leaves the family without an error";

    // Leaving deletes the participant document, and the open subscription turns the join time back
    // into a delivered none.
    awaitTask(container->read(compParticipationProvider)->leave("c1", me));
    settle();
    EXPECT_EQ(valueOf(participantJoinedAtProvider(key)), held<QDateTime>());
}

}  // namespace
}  // namespace vrex::testing
