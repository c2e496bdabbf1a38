#pragma once

#include "core/account/AccountProviders.h"
#include "platform/async/Completer.h"
#include "platform/auth/Auth.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tests/platform/backend/BackendFixture.h"
#include "tests/support/ForwardingEngine.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::testing {

using firestore::Value;
using firestore::ValueMap;

// A database client that passes everything to a real engine, except the reads a test scripts: it
// counts reads, and can make chosen reads fail, come back marked as answered from the cache (as a
// hosted client's may), or never answer.
class ScriptedEngine final : public ForwardingEngine {
public:
    enum class Outcome { Pass, Fail, FromCache, Hang };

    using ForwardingEngine::ForwardingEngine;

    // Reads of this document path, or of this collection path (queries), get the outcome.
    void script(const QString& path, Outcome outcome) { outcomes_[path] = outcome; }
    int documentReads(const QString& path) const { return documentReads_.value(path); }
    int queryReads(const QString& collectionPath) const { return queryReads_.value(collectionPath); }

    QCoro::Task<firestore::DocumentSnapshot> getDocument(QString path, firestore::Source source) override
    {
        ++documentReads_[path];
        const Outcome outcome = outcomes_.value(path, Outcome::Pass);
        co_await before(outcome);
        const firestore::DocumentSnapshot snapshot = co_await inner()->getDocument(path, source);
        co_return own(snapshot, outcome == Outcome::FromCache);
    }
    QCoro::Task<firestore::QuerySnapshot> getQuery(firestore::QueryDefinition query, firestore::Source source) override
    {
        const QString path = query.collectionPath;
        ++queryReads_[path];
        const Outcome outcome = outcomes_.value(path, Outcome::Pass);
        co_await before(outcome);
        const firestore::QuerySnapshot snapshot = co_await inner()->getQuery(query, source);
        const bool fromCache = outcome == Outcome::FromCache;
        std::vector<firestore::DocumentSnapshot> docs;
        for (const auto& document : snapshot.docs()) docs.push_back(own(document, fromCache));
        std::vector<firestore::DocumentChange> changes;
        for (const auto& change : snapshot.docChanges())
            changes.emplace_back(change.type(), own(change.doc(), fromCache), change.oldIndex(), change.newIndex());
        firestore::SnapshotMetadata metadata = snapshot.metadata();
        metadata.isFromCache = metadata.isFromCache || fromCache;
        co_return firestore::QuerySnapshot(firestore::Query(shared_from_this(), query), std::move(docs), std::move(changes),
                                           metadata);
    }

    // Reads scripted to hang fail now, as with a connection that closed: their coroutines end.
    void endHangs() const
    {
        never_.completeError(std::make_exception_ptr(
            firestore::FirestoreException(firestore::ErrorCode::Unavailable, QStringLiteral("the test is over"))));
    }

private:
    // The snapshot with references to this engine, as a real engine's snapshots have.
    firestore::DocumentSnapshot own(const firestore::DocumentSnapshot& snapshot, bool fromCache)
    {
        firestore::SnapshotMetadata metadata = snapshot.metadata();
        metadata.isFromCache = metadata.isFromCache || fromCache;
        return firestore::DocumentSnapshot(
            firestore::DocumentReference::fromNormalizedPath(shared_from_this(), snapshot.reference().path()),
            snapshot.rawData(), metadata, snapshot.pendingServerTimestamps());
    }
    QCoro::Task<> before(Outcome outcome)
    {
        if (outcome == Outcome::Fail)
            throw firestore::FirestoreException(firestore::ErrorCode::Unavailable, QStringLiteral("scripted failure"));
        if (outcome == Outcome::Hang) co_await never_.future();
    }

    QHash<QString, Outcome> outcomes_;
    QHash<QString, int> documentReads_;
    QHash<QString, int> queryReads_;
    Completer<void> never_;
};

// The embedded backend with the app's rules, a manual clock, and helpers to seed and inspect what
// the server stores.
class ServicesTest : public BackendTest {
protected:
    // Scripted reads still hanging end while the backend is still there, and what they end runs.
    ~ServicesTest() override
    {
        for (const std::weak_ptr<ScriptedEngine>& made : scriptedEngines_) {
            if (const std::shared_ptr<ScriptedEngine> engine = made.lock()) engine->endHangs();
        }
        drainEvents();
    }

    firestore::Firestore& db() { return backend->firestore(); }
    auth::Auth& signIn() { return backend->auth(); }

    // A signed-in user with its own subject at the identity provider.
    QString signInAs(const QString& subject)
    {
        const QString token = providerToken({{"sub", subject}, {"email", QString("climber" + subject + "@example.com")}});
        return awaitTask(backend->auth().signInWithCredential(auth::GoogleAuthProvider::credential(token))).user.uid();
    }
    void signOut() { awaitTask(signIn().signOut()); }

    // Writes as the backend itself, past the rules (other users' data, the backend's own).
    // Both may run inside the app's own work (a probe the test hands in), where the app may not wait.
    void seed(const QString& path, const ValueMap& data)
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        backend->firestoreEngine().backend()->commit({firestore::Write::set(path, data)},
                                                     firestore::embedded::Auth::server());
    }
    // Deletes as the backend itself, past the rules (as another device would).
    void unseed(const QString& path)
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        backend->firestoreEngine().backend()->commit({firestore::Write::remove(path)}, firestore::embedded::Auth::server());
    }
    std::optional<ValueMap> stored(const QString& path)
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        auto document = backend->firestoreEngine().backend()->document(path);
        if (!document) return std::nullopt;
        return *document->data;
    }
    bool exists(const QString& path) { return stored(path).has_value(); }
    firestore::Timestamp now() const { return firestore::Timestamp::fromDateTime(clock.now()); }

    // The session's signed-in user as the app reads it from the backend's sign-in (its uid).
    providers::Override signedInUserOverride()
    {
        return authStateProvider.overrideWith([this](providers::Ref&) {
            return backend->auth().authStateChanges().map([](const std::optional<auth::User>& user) -> std::optional<AppUser> {
                if (!user) return std::nullopt;
                AppUser app;
                app.uid = user->uid();
                return app;
            });
        });
    }

    // A client of the same database whose reads the test scripts.
    std::shared_ptr<ScriptedEngine> scripted()
    {
        auto engine = std::make_shared<ScriptedEngine>(backend->firestoreEngine().shared_from_this());
        scriptedEngines_.push_back(engine);
        return engine;
    }
    void setNetwork(bool enabled)
    {
        awaitTask(enabled ? db().enableNetwork() : db().disableNetwork());
    }

private:
    std::vector<std::weak_ptr<ScriptedEngine>> scriptedEngines_;
};

}  // namespace vrex::testing
