#pragma once

// The friend handshake on the embedded backend (its rules and its friend-scan job), on a manual
// clock, with a database client that counts what is written and can stop hearing the answers.
#include "core/social/friends/FriendQrRepository.h"
#include "tests/app/core/services/ServicesFixture.h"

#include <QStringList>

#include <memory>

namespace vrex::testing {

// A client that passes everything to the real one, counts the writes sent, and, when deaf, never
// delivers a scan document's snapshots (a backend that stays silent, as far as the client can tell).
class FriendsEngine final : public firestore::FirestoreEngine {
public:
    explicit FriendsEngine(std::shared_ptr<firestore::FirestoreEngine> inner) : inner_(std::move(inner)) {}

    int commits = 0;
    QStringList writtenPaths;
    bool deafToScans = false;

    QCoro::Task<firestore::DocumentSnapshot> getDocument(QString path, firestore::Source source) override
    {
        return inner_->getDocument(path, source);
    }
    QCoro::Task<firestore::QuerySnapshot> getQuery(firestore::QueryDefinition query, firestore::Source source) override
    {
        return inner_->getQuery(query, source);
    }
    QCoro::Task<std::int64_t> count(firestore::QueryDefinition query) override { return inner_->count(query); }
    QCoro::Task<void> commit(std::vector<firestore::Write> writes) override
    {
        ++commits;
        for (const firestore::Write& write : writes) writtenPaths.append(write.path);
        return inner_->commit(std::move(writes));
    }
    Stream<firestore::DocumentSnapshot> listenDocument(QString path, bool includeMetadataChanges) override
    {
        if (deafToScans && path.startsWith(QLatin1String("friendScans/"))) return Stream<firestore::DocumentSnapshot>::never();
        return inner_->listenDocument(path, includeMetadataChanges);
    }
    Stream<firestore::QuerySnapshot> listenQuery(firestore::QueryDefinition query, bool includeMetadataChanges) override
    {
        return inner_->listenQuery(query, includeMetadataChanges);
    }
    std::unique_ptr<firestore::TransactionContext> beginTransaction() override { return inner_->beginTransaction(); }
    QCoro::Task<void> enableNetwork() override { return inner_->enableNetwork(); }
    QCoro::Task<void> disableNetwork() override { return inner_->disableNetwork(); }

private:
    std::shared_ptr<firestore::FirestoreEngine> inner_;
};

class FriendsBackendTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        engine = std::make_shared<FriendsEngine>(backend->firestoreEngine().shared_from_this());
        repository = std::make_shared<FriendQrRepository>(firestore::Firestore(engine),
                                                         [this](const QString& name) { events.append(name); });
    }

    // Signs in a user with a record in users/{uid}, as sign-in leaves it.
    QString signInWithRecord(const QString& subject, const QString& name, const QString& photo = {})
    {
        const QString uid = signInAs(subject);
        ValueMap record{{QStringLiteral("displayName"), name}};
        if (!photo.isEmpty()) record.insert(QStringLiteral("photoUrl"), photo);
        seed(QStringLiteral("users/") + uid, record);
        return uid;
    }

    // Lets started work run as far as it can without the clock moving.
    static void settle()
    {
        for (int i = 0; i < 10; ++i) drainEvents();
    }

    std::shared_ptr<FriendsEngine> engine;
    std::shared_ptr<FriendQrRepository> repository;
    QStringList events;
};

}  // namespace vrex::testing
