#pragma once

// People on the embedded backend (its database with the app's rules, its sign-in service), on a
// manual clock: users seeded as the backend, one of them signed in, and a provider container whose
// sign-in state is that user and whose content shield the test sets.
#include "core/account/AccountProviders.h"
#include "core/social/people/PeopleProviders.h"
#include "core/social/shield/ContentShield.h"
#include "core/social/shield/ShieldProviders.h"
#include "platform/providers/ProviderContainer.h"
#include "tests/app/core/services/ServicesFixture.h"

#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace vrex::testing {

struct SeededPerson {
    QString uid;
    QString displayName;
    QString email;
    QStringList searchKeys = {};
};

class PeopleTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        meUid = signInAs(QStringLiteral("me"));
        seedPerson({meUid, QStringLiteral("Me Myself"), QStringLiteral("me@example.com")});
        me.uid = meUid;
        me.email = QStringLiteral("me@example.com");
        me.displayName = QStringLiteral("Me Myself");
    }

    void TearDown() override
    {
        if (container) container->dispose();
        container.reset();
        drainEvents();
    }

    void seedPerson(const SeededPerson& person)
    {
        ValueMap fields{{"displayName", person.displayName},
                        {"createdAt", firestore::Timestamp::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC))}};
        if (!person.searchKeys.isEmpty()) {
            firestore::ValueList keys;
            for (const QString& key : person.searchKeys) keys.push_back(Value(key));
            fields.insert(QStringLiteral("searchKeys"), Value(keys));
        }
        seed(QStringLiteral("users/") + person.uid, fields);
        // The address is the owner's alone; the backend's lookup follows it.
        if (!person.email.isEmpty())
            seed(QStringLiteral("users/") + person.uid + QStringLiteral("/private/account"), {{"email", person.email}});
    }

    // Makes the database client the process uses one whose reads the test counts and scripts.
    std::shared_ptr<ScriptedEngine> scriptReads()
    {
        engine = scripted();
        firestore::Firestore::install(firestore::Firestore(engine));
        return engine;
    }
    int userReads() const { return engine ? engine->queryReads(QStringLiteral("users")) : -1; }

    // The container of a session: signed in as `me` (none: signed out), with the given shield.
    providers::ProviderContainer& session(bool signedIn = true)
    {
        std::vector<providers::Override> overrides;
        std::optional<AppUser> user;
        if (signedIn) user = me;
        overrides.push_back(authStateProvider.overrideWith(
            [user](providers::Ref&) { return Stream<std::optional<AppUser>>::value(user); }));
        overrides.push_back(contentShieldProvider.overrideWith([this](providers::Ref&) { return shield; }));
        container = providers::ProviderContainer::create(std::move(overrides));
        return *container;
    }

    // Waits until a future provider's value settles (data or error) while the test listens to it.
    template <typename Listenable>
    auto settled(const Listenable& listenable)
    {
        auto subscription = container->listen(listenable, [](const auto&, const auto&) {});
        runUntil([&] { return !container->read(listenable).isLoading(); });
        return container->read(listenable);
    }

    static QStringList uidsOf(const std::vector<AppUser>& users)
    {
        QStringList uids;
        for (const AppUser& user : users) uids << user.uid;
        return uids;
    }
    static QStringList namesOf(const std::vector<AppUser>& users)
    {
        QStringList names;
        for (const AppUser& user : users) names << user.displayName;
        return names;
    }

    QString meUid;
    AppUser me;
    ContentShield shield;
    std::shared_ptr<ScriptedEngine> engine;
    std::shared_ptr<providers::ProviderContainer> container;
};

}  // namespace vrex::testing
