#pragma once

// The shield on the embedded backend: its database with the app's rules, users signed in in turn,
// a manual clock, a preferences file, and a provider container whose signed-in user follows the
// backend's sign-in.
#include "core/account/AccountProviders.h"
#include "core/services/RateLimits.h"
#include "core/social/shield/HiddenContentNotifier.h"
#include "core/social/shield/ModerationRepository.h"
#include "core/social/shield/ShieldProviders.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/ForwardingEngine.h"
#include "tests/support/TemporaryFolders.h"

#include <memory>

namespace vrex::testing {

// A database client that refuses every commit touching blockIndex, as a server whose index writes
// fail would, and passes everything else to the real engine.
class IndexRefusingEngine final : public ForwardingEngine {
public:
    using ForwardingEngine::ForwardingEngine;

    int refused = 0;

    QCoro::Task<void> commit(std::vector<firestore::Write> writes) override
    {
        for (const auto& write : writes) {
            if (write.path.startsWith(QStringLiteral("blockIndex/"))) {
                ++refused;
                return refuse();
            }
        }
        return inner()->commit(std::move(writes));
    }

private:
    static QCoro::Task<void> refuse()
    {
        throw firestore::FirestoreException(firestore::ErrorCode::PermissionDenied, QStringLiteral("index refused"));
        co_return;
    }
};

inline AppUser shieldUser(const QString& uid, const QString& name = QStringLiteral("Jana"))
{
    AppUser user;
    user.uid = uid;
    user.email = uid + QStringLiteral("@example.com");
    user.displayName = name;
    return user;
}

class ShieldTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        RateLimits::forgetAll();
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
    }

    void TearDown() override
    {
        if (container) container->dispose();
        container.reset();
        RateLimits::forgetAll();
        settle();
    }

    // A session container whose signed-in user is the one the test pushes into `users`.
    void makeContainer()
    {
        std::vector<providers::Override> overrides;
        overrides.push_back(authStateProvider.overrideWith([this](providers::Ref&) { return users.stream(); }));
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        overrides.push_back(moderationRepositoryProvider.overrideWithValue(std::make_shared<ModerationRepository>(db())));
        container = providers::ProviderContainer::create(std::move(overrides));
        // Something must listen for the stream to be followed.
        shieldListener = std::make_unique<providers::ProviderSubscription>(
            container->listen(contentShieldProvider, [](const auto&, const auto&) {}));
    }
    void signInAsUser(const AppUser& user) { users.add(std::optional<AppUser>(user)); settle(); }
    void signOutUser() { users.add(std::optional<AppUser>()); settle(); }

    ContentShield shield() const { return container->read(contentShieldProvider); }
    std::shared_ptr<ModerationRepository> repository() { return std::make_shared<ModerationRepository>(db()); }

    static void settle()
    {
        for (int i = 0; i < 10; ++i) drainEvents();
    }

    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> store;
    StreamController<std::optional<AppUser>> users;
    std::shared_ptr<providers::ProviderContainer> container;
    std::unique_ptr<providers::ProviderSubscription> shieldListener;
};

}  // namespace vrex::testing
