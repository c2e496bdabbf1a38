#pragma once

// The friend handshake on the embedded backend (its rules and its friend-scan job), on a manual
// clock, with a database client that counts what is written and can stop hearing the answers.
#include "core/social/friends/FriendQrRepository.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/ForwardingEngine.h"

#include <QStringList>

#include <memory>

namespace vrex::testing {

// A client that passes everything to the real one, counts the writes sent, and, when deaf, never
// delivers a scan document's snapshots (a backend that stays silent, as far as the client can tell).
class FriendsEngine final : public ForwardingEngine {
public:
    using ForwardingEngine::ForwardingEngine;

    int commits = 0;
    QStringList writtenPaths;
    bool deafToScans = false;

    QCoro::Task<void> commit(std::vector<firestore::Write> writes) override
    {
        ++commits;
        for (const firestore::Write& write : writes) writtenPaths.append(write.path);
        return inner()->commit(std::move(writes));
    }
    Stream<firestore::DocumentSnapshot> listenDocument(QString path, bool includeMetadataChanges) override
    {
        if (deafToScans && path.startsWith(QLatin1String("friendScans/"))) return Stream<firestore::DocumentSnapshot>::never();
        return inner()->listenDocument(path, includeMetadataChanges);
    }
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
