#pragma once

#include "platform/firestore/FirestoreEngine.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/Upstream.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vrex::firestore::embedded {

class EmbeddedEngine;

// A write held back by EmbeddedEngine::holdNextWrite(): it stays pending (applied locally, not
// committed) until released or failed.
class WriteHold {
public:
    // Lets the held write commit.
    void release();
    // Fails the held write with the code, as if the server had refused it.
    void fail(ErrorCode code, const QString& message = {});
    // Whether a write has reached the hold and waits there.
    bool isHolding() const;

    struct State;

private:
    friend class EmbeddedEngine;
    std::shared_ptr<State> state_;
};

// The client side of the embedded database: the engine behind Firestore on one machine. It reads
// and writes through an EmbeddedBackend (often shared by several clients in tests) and models the
// hosted client's local cache:
// - writes apply to the local view at once (pending, server times estimated from the clock) and
//   commit in order in a later turn of the event loop; their tasks resolve after the commit;
// - with the network disabled, writes stay pending, reads and listeners report isFromCache, the
//   view no longer follows other clients' commits, server-only reads, counts and transactions fail
//   "unavailable"; enabling it commits the queue in order and listeners get the resolved snapshots;
// - listeners deliver on the UI thread in a later turn, never inside the call that caused them;
// - each pending write belongs to the user who made it and is shown and sent only while that user
//   is signed in (as the hosted client keeps one queue per user).
// The cache is the whole local store: a cache read never misses a document the store holds.
//
// With an upstream (Upstream.h) the backend is instead this device's copy of a shared server's
// documents: listeners follow the server through the upstream and read what it put in the copy
// (from the cache until it has the server's answer, and again while the connection is gone; once
// synced, the server's news as they arrive, the copy storing them after),
// reads ask the server first and fall back to the copy without a connection, counts and
// transactions are the server's, and pending writes are kept across runs and sent through it.
class EmbeddedEngine final : public FirestoreEngine {
public:
    using UidSource = std::function<std::optional<QString>()>;

    // The engine starts with the network enabled; the uid source says who is signed in (signed out
    // when none is given).
    static std::shared_ptr<EmbeddedEngine> create(std::shared_ptr<EmbeddedBackend> backend, UidSource uid = {},
                                                  std::shared_ptr<Upstream> upstream = {});

    ~EmbeddedEngine() override;

    QCoro::Task<DocumentSnapshot> getDocument(QString path, Source source) override;
    QCoro::Task<QuerySnapshot> getQuery(QueryDefinition query, Source source) override;
    QCoro::Task<std::int64_t> count(QueryDefinition query) override;
    QCoro::Task<void> commit(std::vector<Write> writes) override;
    Stream<DocumentSnapshot> listenDocument(QString path, bool includeMetadataChanges) override;
    Stream<QuerySnapshot> listenQuery(QueryDefinition query, bool includeMetadataChanges) override;
    std::unique_ptr<TransactionContext> beginTransaction() override;
    QCoro::Task<void> enableNetwork() override;
    QCoro::Task<void> disableNetwork() override;

    void setUidSource(UidSource uid);
    // Resolves once the listeners' reads scheduled or under way have been applied: after the next
    // round of them that starts (at once when none is due), however busy the rounds after it;
    // fails BrokenPromise when the engine goes first.
    QCoro::Task<void> listenersRead();
    // The signed-in user changed: listeners re-check their access, the new user's pending writes
    // show and commit. The sign-in service calls this.
    void authChanged();

    bool isNetworkEnabled() const;
    // Writes applied locally and not yet committed (or failed).
    std::size_t pendingWriteCount() const;
    const std::shared_ptr<EmbeddedBackend>& backend() const;

    // Test hooks: the next write (a set, update, delete or batch) hangs until the hold is released
    // or failed, or fails with the code when it would commit.
    WriteHold holdNextWrite();
    void failNextWrite(ErrorCode code, const QString& message = {});
    // Gets of a query a live listener answered, without a read of the store.
    std::uint64_t listenedAnswers() const;

private:
    struct State;
    struct Listener;
    struct DocumentListener;
    struct QueryListener;
    class Transaction;
    friend class WriteHold;

    EmbeddedEngine(std::shared_ptr<EmbeddedBackend> backend, UidSource uid, std::shared_ptr<Upstream> upstream);

    Auth auth() const;
    // Who asks and when, settled here on the UI thread before the database thread sees it.
    Auth resolvedAuth() const;
    std::optional<QString> uid() const;
    void markAffected(const QString& path);
    void markAll();
    void scheduleRefresh();
    void refresh();
    static QCoro::Task<void> refreshRounds(std::weak_ptr<FirestoreEngine> weak);
    void schedulePump();
    void pump();
    static QCoro::Task<void> pumpBatches(std::weak_ptr<FirestoreEngine> weak);
    void onCommitted(const CommitResult& result);
    // A point read answered here from the documents clients read lately, or none when the
    // database thread must answer.
    std::optional<DocumentSnapshot> heldDocument(const QString& path, Source source);
    // A query's get answered here by a live listener of it that is current, or none.
    std::optional<QuerySnapshot> listenedQuery(const QueryDefinition& query, Source source);
    void removeListener(std::uint64_t id);
    // The upstream's word on a listener's target.
    void followUpstream(const std::shared_ptr<Listener>& listener, FollowTarget target);
    void listenerSynced(std::uint64_t id, bool synced);
    void listenerRefused(std::uint64_t id, std::exception_ptr error);
    void restoreKeptBatches();
    // The server's news for the listeners, shown until the cache holds it (Upstream::Arrivals).
    std::uint64_t serverStatesArrived(ArrivedStates arrived);
    void serverStatesStored(std::uint64_t arrival);
    void forgetArrivals();
    static QCoro::Task<void> keepBatch(std::weak_ptr<FirestoreEngine> weak, std::shared_ptr<Upstream> upstream,
                                       KeptBatch kept, std::uint64_t batchId);

    std::unique_ptr<State> state_;
};

}  // namespace vrex::firestore::embedded
