/*
 * Runs one set of Firestore test cases against several set-ups, picked by macros when building.
 * FirestoreTest opens a backend on a SQLite file or a PostgreSQL database, and client() connects
 * to it directly, through a wire server, or through a local cache behind that server. Tests act
 * through a client's db and check the result with stored(), which asks the backend itself.
 * Recorder gathers stream events while the event loop is run, and codeOf turns a thrown error into
 * a code to compare. A client's user is held in a shared slot that signIn changes before telling
 * the engine.
 */
#pragma once

#include "platform/backend/rules/AccessRules.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"
#ifdef VREX_FIRESTORE_OVER_CACHE
// The same cases with the app's clients of a shared server: the local view over a cache on this
// device, kept current through a server session.
#include "platform/firestore/client/CachedDatabase.h"
#include "tests/server/session/WireHarness.h"
// Nothing is skipped here, because these clients do have an embedded engine: the one their cache
// runs on.
#define VREX_EMBEDDED_ONLY(why) static_cast<void>(0)
#elif defined(VREX_FIRESTORE_OVER_WIRE)
#include "tests/server/session/WireHarness.h"
// The same cases with network clients through a server session; a case that needs what only the
// embedded engine has skips.
#define VREX_EMBEDDED_ONLY(why) GTEST_SKIP() << "embedded engine only: " << why
#else
// An expression without effect, so the macro can stand as a statement with its semicolon in every
// build.
#define VREX_EMBEDDED_ONLY(why) static_cast<void>(0)
#endif
#ifdef VREX_FIRESTORE_TESTS_ON_POSTGRES
#include "platform/firestore/postgres/PgDocumentStore.h"
#include "platform/firestore/postgres/SharedDocuments.h"
#include "platform/postgres/PgSchema.h"
#include "tests/support/PrivatePostgres.h"
#endif

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::firestore::testing {

using embedded::EmbeddedBackend;
using embedded::EmbeddedEngine;
using embedded::WriteHold;
using vrex::testing::awaitTask;
using vrex::testing::drainEvents;
using vrex::testing::runUntil;

// A client of the shared test backend, signed in as whoever `uid` names.
struct Client {
    // Shared rather than held by value: the callbacks made in client() keep this pointer, so they
    // see a later signIn even though the Client itself was returned and moved. An empty optional
    // means signed out.
    std::shared_ptr<std::optional<QString>> uid = std::make_shared<std::optional<QString>>();
    // Stays null for clients over the wire, which have remote instead.
    std::shared_ptr<EmbeddedEngine> engine;
    Firestore db;
#ifdef VREX_FIRESTORE_OVER_WIRE
    std::shared_ptr<remote::RemoteEngine> remote;
#endif
#ifdef VREX_FIRESTORE_OVER_CACHE
    std::shared_ptr<client::CachedDatabase> cached;
#endif

    // The slot is written first because an engine may read it as soon as it is told. In the cache
    // and wire builds the function returns before the embedded engine's notice.
    void signIn(std::optional<QString> who)
    {
        *uid = std::move(who);
#ifdef VREX_FIRESTORE_OVER_CACHE
        // The double dereference goes through the pointer and then the optional, so it is allowed
        // only after the test that a user is set.
        cached->userChanged(*uid, *uid ? std::optional<QString>(server::testing::testTokenFor(**uid)) : std::nullopt);
        return;
#endif
#ifdef VREX_FIRESTORE_OVER_WIRE
        remote->setIdToken(*uid ? std::optional<QString>(server::testing::testTokenFor(**uid)) : std::nullopt);
        return;
#endif
        engine->authChanged();
    }
};

// A real SQLite file in a temporary folder, the manual clock, and a first client. Built with
// VREX_FIRESTORE_TESTS_ON_POSTGRES, the same cases run on a fresh database of the test process's
// private PostgreSQL instead (the shared backend's store), and skip where PostgreSQL is missing.
class FirestoreTest : public ::testing::Test {
protected:
    // Runs before SetUp, so a derived fixture can already use the backend and main_ in its own
    // constructor. The first client starts signed out.
    explicit FirestoreTest(backend::rules::RuleTable rules = backend::rules::RuleTable::allowAll())
        : rules_(std::move(rules))
    {
        open();
        main_ = client(std::nullopt);
    }

    QString databaseFile() const { return dir_.filePath(QStringLiteral("documents.sqlite")); }

#ifdef VREX_FIRESTORE_TESTS_ON_POSTGRES
    // A test can be skipped from here but not from the constructor. A derived fixture with its own
    // SetUp has to call this one to keep the skip.
    void SetUp() override
    {
        if (!postgres_) GTEST_SKIP() << "PostgreSQL is unavailable: " << vrex::testing::PrivatePostgres::unavailableReason().toStdString();
    }

    void open()
    {
        // The name is empty only until a database has been created, so reopen() comes back to the
        // same database and finds its documents.
        if (database_.isEmpty()) {
            postgres_ = vrex::testing::PrivatePostgres::shared();
            // Without PostgreSQL the cases skip (SetUp); the fixture still needs a backend to be made.
            if (!postgres_) {
                backend_ = EmbeddedBackend::open(databaseFile(), rules_);
                return;
            }
            database_ = postgres_->createDatabase();
            auto connection = vrex::postgres::PgConnection::open(database_);
            // The tables must exist before the shared backend is opened on them below.
            vrex::postgres::createSchema(*connection, {postgres::documentSchema()});
        }
        if (!postgres_) return;
        backend_ = postgres::openSharedBackend(database_, rules_);
    }

    std::shared_ptr<vrex::testing::PrivatePostgres> postgres_;
    QString database_;
#else
    // The rules are passed as a copy and not moved, as reopen() needs them again.
    void open() { backend_ = EmbeddedBackend::open(databaseFile(), rules_); }
#endif

    // Drops every client and the backend, then opens the file again (a restart).
    void reopen()
    {
        // The client is let go before the backend its engine was made on. Other clients belong to
        // the test, which has to release them itself.
        main_ = Client{};
        backend_.reset();
        open();
        // The new main client is signed out, whoever was signed in before.
        main_ = client(std::nullopt);
    }

    Client client(std::optional<QString> uid)
    {
        Client c;
#ifdef VREX_FIRESTORE_OVER_CACHE
        // One server is shared by the clients of a backend and replaced after reopen(). Holding
        // the old backend in wireBackend_ keeps its address taken, so a new backend can't be
        // mistaken for it.
        if (!wire_ || wireBackend_ != backend_) {
            wire_ = std::make_unique<server::testing::WireServer>(backend_);
            wireBackend_ = backend_;
        }
        *c.uid = uid;
        client::CachedDatabaseOptions options;
        options.remote.url = wire_->url();
        if (uid) options.remote.idToken = server::testing::testTokenFor(*uid);
        // Each client gets a folder of its own, cache-1, cache-2 and so on. The counter is not
        // reset, so after reopen() the main client starts with an empty cache.
        options.folder = dir_.filePath(QStringLiteral("cache-%1").arg(++cacheFolders_));
        options.uid = [source = c.uid] { return *source; };
        c.cached = awaitTask(client::CachedDatabase::open(std::move(options)));
        // Waits for the connection so that a case doesn't start half connected. A failure is
        // recorded without leaving, since a Client must be returned.
        const bool ready = runUntil([&] { return c.cached->remote()->isReady(); });
        EXPECT_TRUE(ready) << "the client did not connect";
        c.engine = c.cached->engine();
        c.db = c.cached->firestore();
        return c;
#endif
#ifdef VREX_FIRESTORE_OVER_WIRE
        if (!wire_ || wireBackend_ != backend_) {
            wire_ = std::make_unique<server::testing::WireServer>(backend_);
            wireBackend_ = backend_;
        }
        *c.uid = uid;
        server::testing::WireClient remote = server::testing::connectWireClient(wire_->url(), std::move(uid));
        c.remote = remote.engine;
        c.db = remote.db;
        return c;
#endif
        *c.uid = std::move(uid);
        // The callback captures the shared slot, not c, which is a local that is gone once this
        // returns.
        auto source = c.uid;
        c.engine = EmbeddedEngine::create(backend_, [source] { return *source; });
        c.db = Firestore(c.engine);
        return c;
    }

    Firestore& db() { return main_.db; }
    // Over the wire there is no engine to refer to, so a case calling this must first use
    // VREX_EMBEDDED_ONLY.
    EmbeddedEngine& engine() { return *main_.engine; }

    // Server state, read past every cache and rule.
    std::optional<ValueMap> stored(const QString& path)
    {
        auto document = backend_->document(path);
        if (!document) return std::nullopt;
        return *document->data;
    }

    Timestamp now() const { return Timestamp::fromDateTime(clock_.now()); }

    // The order of these members matters: they are destroyed from the last up, so main_ goes
    // before the server and backend, and the folder outlives the files open in it.
    vrex::testing::TemporaryDir dir_;
    clock::ManualClock clock_;
    clock::ScopedClock scopedClock_{clock_};
    backend::rules::RuleTable rules_;
    std::shared_ptr<EmbeddedBackend> backend_;
#if defined(VREX_FIRESTORE_OVER_WIRE) || defined(VREX_FIRESTORE_OVER_CACHE)
    std::unique_ptr<server::testing::WireServer> wire_;
    std::shared_ptr<EmbeddedBackend> wireBackend_;
#endif
#ifdef VREX_FIRESTORE_OVER_CACHE
    int cacheFolders_ = 0;
#endif
    Client main_;
};

// Collects what a stream delivers.
template <typename T>
struct Recorder {
    std::vector<T> events;
    std::vector<std::exception_ptr> errors;
    bool done = false;
    StreamSubscription subscription;

    // The callbacks hold this object's address, so a Recorder must stay where it was made. Events
    // delivered during listen itself are kept, as the vectors already exist.
    explicit Recorder(const Stream<T>& stream)
    {
        subscription = stream.listen([this](const T& v) { events.push_back(v); },
                                     [this](std::exception_ptr e) { errors.push_back(e); }, [this] { done = true; });
    }
    // Counts from the start, not from the last call: after one event, waitFor(2) waits for one
    // more. The result must be checked, as false means they didn't come.
    bool waitFor(std::size_t count) { return runUntil([&] { return events.size() >= count; }); }
    // Needs at least one event; call it after a waitFor that succeeded.
    const T& last() const { return events.back(); }
};

// An exception of another type passes through to the test. If nothing is thrown, a failure is
// recorded, which tells this Unknown from a real one.
inline ErrorCode codeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const FirestoreException& e) {
        return e.code();
    }
    ADD_FAILURE() << "expected a FirestoreException";
    return ErrorCode::Unknown;
}

// For errors a stream or task handed over. The pointer must not be null, and here an exception of
// another type is caught and recorded as a failure.
inline ErrorCode codeOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FirestoreException& e) {
        return e.code();
    } catch (...) {
    }
    ADD_FAILURE() << "expected a FirestoreException";
    return ErrorCode::Unknown;
}

// Keeps the snapshot's order, so comparing the result checks the sorting too.
inline QStringList idsOf(const QuerySnapshot& snapshot)
{
    QStringList ids;
    for (const auto& document : snapshot.docs()) ids << document.id();
    return ids;
}

}  // namespace vrex::firestore::testing

namespace vrex::firestore {
// GoogleTest looks for PrintTo in the namespace of the printed type, so these can't move into the
// testing namespace.
inline void PrintTo(ErrorCode code, std::ostream* os)
{
    *os << errorCodeName(code).toStdString();
}
inline void PrintTo(const Value& value, std::ostream* os)
{
    *os << describe(value).toStdString();
}
inline void PrintTo(const ValueMap& value, std::ostream* os)
{
    *os << describe(Value(value)).toStdString();
}
}  // namespace vrex::firestore
