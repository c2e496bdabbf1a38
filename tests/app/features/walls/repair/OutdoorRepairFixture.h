#pragma once

// The outdoor repair on the embedded backend: its database with the app's rules, an owner account
// known to both the backend and the app, a real preferences file, and a database client that
// counts reads, records each commit's size and can fail a chosen commit.

#include "core/account/AccountProviders.h"
#include "features/walls/data/repair/OutdoorRepair.h"
#include "features/walls/data/repair/OutdoorRepairProvider.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/ForwardingEngine.h"
#include "tests/support/TemporaryFolders.h"

#include <memory>
#include <vector>

namespace vrex::testing {

// Passes everything to the real engine; counts reads, keeps the number of writes of every commit,
// and fails the commit with the given number (1 for the first) before it reaches the server.
class RepairProbeEngine final : public ForwardingEngine {
public:
    using ForwardingEngine::ForwardingEngine;

    int reads = 0;
    std::vector<std::size_t> commits;
    int failingCommit = 0;

    QCoro::Task<firestore::DocumentSnapshot> getDocument(QString path, firestore::Source source) override
    {
        ++reads;
        const firestore::DocumentSnapshot snapshot = co_await inner()->getDocument(path, source);
        co_return own(snapshot);
    }
    QCoro::Task<firestore::QuerySnapshot> getQuery(firestore::QueryDefinition query, firestore::Source source) override
    {
        ++reads;
        const firestore::QuerySnapshot snapshot = co_await inner()->getQuery(query, source);
        std::vector<firestore::DocumentSnapshot> docs;
        for (const auto& document : snapshot.docs()) docs.push_back(own(document));
        co_return firestore::QuerySnapshot(firestore::Query(shared_from_this(), query), std::move(docs), {},
                                           snapshot.metadata());
    }
    QCoro::Task<std::int64_t> count(firestore::QueryDefinition query) override
    {
        ++reads;
        return inner()->count(query);
    }
    QCoro::Task<void> commit(std::vector<firestore::Write> writes) override
    {
        commits.push_back(writes.size());
        if (static_cast<int>(commits.size()) == failingCommit) return failedCommit();
        return inner()->commit(std::move(writes));
    }
    Stream<firestore::DocumentSnapshot> listenDocument(QString path, bool includeMetadataChanges) override
    {
        ++reads;
        return inner()->listenDocument(path, includeMetadataChanges);
    }
    Stream<firestore::QuerySnapshot> listenQuery(firestore::QueryDefinition query, bool includeMetadataChanges) override
    {
        ++reads;
        return inner()->listenQuery(query, includeMetadataChanges);
    }

private:
    static QCoro::Task<void> failedCommit()
    {
        throw firestore::FirestoreException(firestore::ErrorCode::Unavailable, QStringLiteral("connection lost"));
        co_return;
    }
    firestore::DocumentSnapshot own(const firestore::DocumentSnapshot& snapshot)
    {
        return firestore::DocumentSnapshot(
            firestore::DocumentReference::fromNormalizedPath(shared_from_this(), snapshot.reference().path()),
            snapshot.rawData(), snapshot.metadata(), snapshot.pendingServerTimestamps());
    }
};

class OutdoorRepairTest : public ServicesTest {
protected:
    static inline const QString ownerEmail = QStringLiteral("owner@example.com");

    void SetUp() override
    {
        backend::ServiceSettings settings;
        settings.ownerAccountEmails = {ownerEmail};
        start(settings);
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        engine = std::make_shared<RepairProbeEngine>(backend->firestoreEngine().shared_from_this());
        firestore::Firestore::install(firestore::Firestore(engine));
    }

    void TearDown() override
    {
        for (const auto& container : containers) container->dispose();
        containers.clear();
        firestore::Firestore::uninstall();
    }

    // Signs in at the backend with a verified address; the uid of the account.
    QString signInWith(const QString& subject, const QString& email)
    {
        const QString token = providerToken({{"sub", subject}, {"email", email}, {"email_verified", true}});
        return awaitTask(backend->auth().signInWithCredential(auth::GoogleAuthProvider::credential(token))).user.uid();
    }
    QString signInOwner() { return signInWith(QStringLiteral("owner-subject"), ownerEmail); }

    // A session container as the app makes one, with the given user signed in (none: signed out).
    std::shared_ptr<providers::ProviderContainer> session(std::optional<AppUser> user)
    {
        return session(Stream<std::optional<AppUser>>::value(user));
    }
    // A session container whose sign-in state comes from the stream.
    std::shared_ptr<providers::ProviderContainer> session(Stream<std::optional<AppUser>> users)
    {
        std::vector<providers::Override> overrides;
        overrides.push_back(authStateProvider.overrideWith([users](providers::Ref&) { return users; }));
        overrides.push_back(ownerAccountEmailsProvider.overrideWithValue(QStringList{ownerEmail}));
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        auto container = providers::ProviderContainer::create(std::move(overrides));
        containers.push_back(container);
        return container;
    }
    static AppUser appUser(const QString& uid, const QString& email, const QString& name = QStringLiteral("Jana Owner"))
    {
        AppUser user;
        user.uid = uid;
        user.email = email;
        user.displayName = name;
        return user;
    }
    // What the walls list's watch of the provider comes to.
    int repairIn(const std::shared_ptr<providers::ProviderContainer>& container)
    {
        return awaitTask(container->read(outdoorRepairProvider.future()), 20000);
    }

    // Seeds documents in one server commit, past the rules.
    void seedAll(const std::vector<std::pair<QString, ValueMap>>& documents)
    {
        std::vector<firestore::Write> writes;
        for (const auto& [path, data] : documents) writes.push_back(firestore::Write::set(path, data));
        backend->firestoreEngine().backend()->commit(writes, firestore::embedded::Auth::server());
    }
    bool doneMarker(const QString& uid) const { return store->getBool(outdoorRepairDoneKey(uid)).value_or(false); }

    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::shared_ptr<RepairProbeEngine> engine;
    std::vector<std::shared_ptr<providers::ProviderContainer>> containers;
};

}  // namespace vrex::testing
