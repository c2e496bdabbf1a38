/*
 * Sets up the session that the route provider tests run in. SetUp makes the fake repository, and a
 * test calls openSession when its accounts are ready. The container and the test then share the
 * same fake, so data given to it before or after opening reaches the providers. The two switches
 * write state inside the container and therefore need an open session.
 */
#pragma once

// The route providers in a session container on the embedded backend: the real sign-in state, the
// routes from an in-memory repository, and the administrator mode and the content shield as
// switches the test turns.
#include "core/providers/AdminProviders.h"
#include "core/routes/RouteProviders.h"
#include "core/social/shield/ShieldProviders.h"
#include "features/accounts/data/AccountsProviders.h"
#include "platform/providers/Providers.h"
#include "tests/app/core/routes/providers/FakeRouteRepository.h"
#include "tests/app/features/accounts/repositories/RepositoriesFixture.h"

#include <memory>
#include <vector>

namespace vrex::testing {

// An override is fixed when the container is created, so the switch is a state of its own that the
// override watches. Writing it makes the overridden provider compute again in the open session.
inline const providers::StateProvider<bool> testRoutesAdminModeProvider("testRoutesAdminModeProvider",
                                                                        [](providers::Ref&) { return false; });
inline const providers::StateProvider<ContentShield> testRoutesShieldProvider(
    "testRoutesShieldProvider", [](providers::Ref&) { return ContentShield(); });

class RouteProvidersTest : public RepositoriesTest {
protected:
    void SetUp() override
    {
        RepositoriesTest::SetUp();
        routes = std::make_shared<FakeRouteRepository>();
    }
    void TearDown() override
    {
        // A test that never opened a session has no container. The container is disposed before
        // the base fixture takes down what the account overrides rely on.
        if (container) container->dispose();
        container.reset();
        RepositoriesTest::TearDown();
    }

    // Call it once in a test, after SetUp: it does not dispose a container that is already held.
    void openSession()
    {
        std::vector<providers::Override> overrides = accountSessionOverrides();
        // The cast to the interface's pointer gives the override the provider's own value type.
        overrides.push_back(routeRepositoryProvider.overrideWithValue(std::shared_ptr<RouteRepository>(routes)));
        overrides.push_back(adminModeEffectiveProvider.overrideWith(
            [](providers::Ref& ref) { return ref.watch(testRoutesAdminModeProvider); }));
        overrides.push_back(
            contentShieldProvider.overrideWith([](providers::Ref& ref) { return ref.watch(testRoutesShieldProvider); }));
        container = providers::ProviderContainer::create(std::move(overrides));
    }

    void setAdminMode(bool on) { container->read(testRoutesAdminModeProvider.notifier())->setState(on); }
    void setShield(ContentShield shield)
    {
        container->read(testRoutesShieldProvider.notifier())->setState(std::move(shield));
    }

    // The wall is fixed to w1, so list these routes under that wall. The id doubles as the name.
    static ClimbingRoute route(const QString& id, const QString& creator, bool hidden = false,
                               QStringList coAuthors = {})
    {
        ClimbingRoute r;
        r.id = id;
        r.wallId = QStringLiteral("w1");
        r.name = id;
        r.creatorId = creator;
        r.hidden = hidden;
        r.coAuthorIds = std::move(coAuthors);
        return r;
    }

    std::shared_ptr<FakeRouteRepository> routes;
    std::shared_ptr<providers::ProviderContainer> container;
};

}  // namespace vrex::testing
