/*
 * Sets up what the walls tests share, in a fixed order: SetUp creates the repository, the test
 * fills it and calls openSession(), and only then can the switches be turned, since they live in
 * the container. A turned switch or changed repository reaches the listeners after settle().
 */
#pragma once

// The walls providers in a session container on the embedded backend: the real sign-in state, the
// walls from an in-memory repository, and the outdoor gate, the administrator mode and the content
// shield as switches the test turns.
#include "core/providers/AdminProviders.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/walls/OutdoorAccess.h"
#include "core/walls/WallProviders.h"
#include "features/accounts/data/AccountsProviders.h"
#include "platform/providers/Providers.h"
#include "tests/app/features/accounts/repositories/RepositoriesFixture.h"
#include "tests/support/FakeWallRepository.h"

#include <memory>
#include <vector>

namespace vrex::testing {

// Starts closed, so a test sees outdoor areas only after it has opened the gate itself.
inline const providers::StateProvider<bool> testOutdoorGateProvider("testOutdoorGateProvider",
                                                                    [](providers::Ref&) { return false; });
inline const providers::StateProvider<bool> testAdminModeProvider("testAdminModeProvider",
                                                                  [](providers::Ref&) { return false; });
inline const providers::StateProvider<ContentShield> testShieldProvider("testShieldProvider",
                                                                        [](providers::Ref&) { return ContentShield(); });

class WallProvidersTest : public RepositoriesTest {
protected:
    void SetUp() override
    {
        RepositoriesTest::SetUp();
        walls = std::make_shared<FakeWallRepository>();
    }
    void TearDown() override
    {
        // A test that never opened a session has no container. Disposing comes before the base
        // teardown, while what the providers use is still there.
        if (container) container->dispose();
        container.reset();
        RepositoriesTest::TearDown();
    }

    // Call it once per test, after SetUp, as the repository pointer is handed over here; assigning
    // another one to walls later would not reach this container.
    void openSession(std::vector<providers::Override> extra = {})
    {
        std::vector<providers::Override> overrides = accountSessionOverrides();
        overrides.push_back(wallRepositoryProvider.overrideWithValue(std::shared_ptr<WallRepository>(walls)));
        // Watching the switch, instead of fixing a value, is what makes dependent providers follow
        // when a test turns it.
        overrides.push_back(
            outdoorAllowedProvider.overrideWith([](providers::Ref& ref) { return ref.watch(testOutdoorGateProvider); }));
        overrides.push_back(
            adminModeEffectiveProvider.overrideWith([](providers::Ref& ref) { return ref.watch(testAdminModeProvider); }));
        overrides.push_back(
            contentShieldProvider.overrideWith([](providers::Ref& ref) { return ref.watch(testShieldProvider); }));
        for (auto& o : extra) overrides.push_back(std::move(o));
        container = providers::ProviderContainer::create(std::move(overrides));
    }

    // The setters need an open session; before openSession() the container is null.
    void setOutdoor(bool allowed) { container->read(testOutdoorGateProvider.notifier())->setState(allowed); }
    void setAdminMode(bool on) { container->read(testAdminModeProvider.notifier())->setState(on); }
    void setShield(ContentShield shield) { container->read(testShieldProvider.notifier())->setState(std::move(shield)); }

    // The default creator is no signed-in user, so a wall belongs to the user only when a test
    // passes that id.
    static WallEntity wall(const QString& id, const QString& name, const QString& creator = QStringLiteral("someone"))
    {
        WallEntity w;
        w.id = id;
        w.name = name;
        w.creatorId = creator;
        return w;
    }

    // Shared with the container, so a test can change the data and read the call counts while
    // providers are listening.
    std::shared_ptr<FakeWallRepository> walls;
    std::shared_ptr<providers::ProviderContainer> container;
};

}  // namespace vrex::testing
