#pragma once

#include "platform/backend/rules/AccessRules.h"
#include "platform/backend/rules/IndexDefinition.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/Value.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/DocumentStore.h"
#include "platform/firestore/embedded/HeldDocuments.h"

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vrex::firestore::embedded {

// Who asks, and when: a user (or nobody) whose access the rules check, or the backend itself.
// Whether the user is an owner account and the time of the request are settled on the caller's
// thread (EmbeddedBackend::resolve), as the sign-in service and the clock live there.
struct Auth {
    std::optional<QString> uid;
    bool privileged = false;
    std::optional<bool> ownerAccount;
    std::optional<Timestamp> at;

    static Auth user(std::optional<QString> uid) { return Auth{std::move(uid), false}; }
    static Auth server() { return Auth{std::nullopt, true}; }
};

// One document changed by a commit: its state before the commit and after it (none: missing).
struct DocumentWrite {
    QString path;
    std::optional<StoredDocument> before;
    std::optional<StoredDocument> after;
};

struct CommitResult {
    Timestamp commitTime;
    std::int64_t version = 0;
    std::vector<DocumentWrite> writes;  // one per document, in the order first written
};

// A document a transaction read, and the version it saw (0: missing).
struct ReadVersion {
    QString path;
    std::int64_t version = 0;
};

// What a backend job gets after a committed change of a document its pattern matches.
struct TriggerEvent {
    QString path;
    QHash<QString, QString> params;  // the pattern's wildcards bound to the path
    std::shared_ptr<const ValueMap> before;  // null: the document was created
    std::shared_ptr<const ValueMap> after;   // null: the document was deleted
    Timestamp commitTime;
};

class EmbeddedBackend;

// Where a backend may read besides its database thread: stores of their own, each used on a thread
// of its own (a pool of connections to a database in which a commit is final, and seen by every
// later statement, once it has been answered). Reads then run side by side while commits stay on
// the database thread, in order.
class ReadStores {
public:
    virtual ~ReadStores() = default;
    // Runs the job with a free store, on that store's thread; `done` runs there after it, with the
    // job's failure or null.
    virtual void post(std::function<void(DocumentStore&)> job, std::function<void(std::exception_ptr)> done) = 0;
};

// The backend's reads over one store: the database thread's own, or one of its read stores'.
// The rules, the declared indexes and strict indexes are the backend's. Used on the store's thread.
class StoreReader {
public:
    StoreReader(const EmbeddedBackend& backend, DocumentStore& store) : backend_(backend), store_(store) {}

    // As EmbeddedBackend's functions of the same names.
    std::optional<StoredDocument> document(const QString& path) { return store_.get(path); }
    std::optional<StoredDocument> announcedDocument(const QString& path) { return store_.getAnnounced(path); }
    std::vector<StoredDocument> documentsOf(const QueryDefinition& query);
    std::vector<StoredDocument> query(const QueryDefinition& query, std::int64_t widenLimitBy = 0);
    std::int64_t countOf(const QueryDefinition& query);
    QStringList queryPlan(const QueryDefinition& query);
    void authorizeGet(const QString& path, const Auth& auth, const ValueMap* existing) const;
    void authorizeList(const QueryDefinition& query, const Auth& auth) const;
    void authorizeCount(const QueryDefinition& query, const Auth& auth) const;

private:
    void authorizeQuery(const QueryDefinition& query, const Auth& auth, bool countOnly) const;
    static bool readsWholeScopeInOrder(const QueryDefinition& query);
    std::vector<StoredDocument> wholeScopeInOrder(const QueryDefinition& query);
    std::vector<StoredDocument> matchCandidates(const QueryDefinition& query, const backend::rules::IndexDefinition* index,
                                                std::int64_t widenLimitBy);

    const EmbeddedBackend& backend_;
    DocumentStore& store_;
};

// The database server: the documents in a store (one SQLite file, or PostgreSQL shared with other
// server processes: DocumentStore.h), the access rules, the commit of atomic batches with
// preconditions, change notification for connected clients, and backend jobs. The store belongs
// to the backend's own thread. Every call below is synchronous: on that
// thread it runs at once, elsewhere it runs there while the caller waits (other threads, and test
// set-up within AllowUiWaitForSetUp; the UI thread waiting stops the program under
// VREX_THREAD_CHECKS). The UI thread hands its work over with run() instead. Observers are called
// on the database thread inside the commit; backend jobs run on the database thread after it.
class EmbeddedBackend {
public:
    using Observer = std::function<void(const CommitResult&)>;
    using TriggerHandler = std::function<void(EmbeddedBackend& backend, const TriggerEvent& event)>;

    // Opens (or creates) the database file with its declared indexes; throws FirestoreException
    // "unavailable" when it cannot, "failed-precondition" when an index cannot be created.
    static std::shared_ptr<EmbeddedBackend> open(const QString& file, backend::rules::RuleTable rules,
                                                 backend::rules::IndexList indexes = {});
    // The same, but the file opens on the database thread while the caller goes on (a program's
    // start-up): work handed over meanwhile runs after the opening and fails as it did; opened()
    // tells how it went.
    static std::shared_ptr<EmbeddedBackend> openInBackground(const QString& file, backend::rules::RuleTable rules,
                                                             backend::rules::IndexList indexes = {});
    // Resolves once the file is open; fails as the opening did.
    QCoro::Task<void> opened();

    enum class Opening { wait, inBackground };
    EmbeddedBackend(const QString& file, backend::rules::RuleTable rules, backend::rules::IndexList indexes = {},
                    Opening opening = Opening::wait);

    // A server over another store: the opener runs on the database thread (and may throw
    // FirestoreException as the file's opening does); the declared indexes are ensured after it.
    using StoreOpener = std::function<std::unique_ptr<DocumentStore>()>;
    static std::shared_ptr<EmbeddedBackend> openStore(StoreOpener opener, backend::rules::RuleTable rules,
                                                      backend::rules::IndexList indexes = {},
                                                      Opening opening = Opening::wait);
    EmbeddedBackend(StoreOpener opener, backend::rules::RuleTable rules, backend::rules::IndexList indexes,
                    Opening opening);
    ~EmbeddedBackend();
    EmbeddedBackend(const EmbeddedBackend&) = delete;
    EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

    // Runs the work on the database thread, where it may call everything below directly; the
    // awaiting coroutine resumes on the UI thread after the commits' observers were told.
    template <typename Work, typename R = std::invoke_result_t<Work&, EmbeddedBackend&>>
    QCoro::Task<R> run(Work work)
    {
        auto job = [this, work = std::move(work)]() mutable -> R { return work(*this); };
        return thread_->run(std::move(job));
    }

    // Runs a read on one of the read stores (setReadStores) while other reads and the commits go on,
    // else on the database thread as run() does; the awaiting coroutine resumes on the UI thread. A
    // read issued after a commit was answered sees that commit (the read stores' promise).
    // GCC 12: name the work before awaiting.
    template <typename Work, typename R = std::invoke_result_t<Work&, StoreReader&>>
    QCoro::Task<R> read(Work work)
    {
        static_assert(!std::is_void_v<R>, "a read answers something");
        if (!readStores_) {
            auto job = [work = std::move(work)](EmbeddedBackend& backend) mutable -> R {
                StoreReader reader(backend, backend.store());
                return work(reader);
            };
            R result = co_await run(std::move(job));
            co_return result;
        }
        ReadAwaiter<R> awaiter(this, std::move(work));
        R result = co_await awaiter;
        co_return result;
    }
    // Reads through these stores from now on (set before the backend serves).
    void setReadStores(std::shared_ptr<ReadStores> stores) { readStores_ = std::move(stores); }
    const std::shared_ptr<ReadStores>& readStores() const { return readStores_; }

    // Runs the work on the database thread after everything handed over before it, without an
    // answer: the server's own upkeep of stored data at open, which every later read and write then
    // follows. A failure (a file that did not open, among others) is logged.
    void handOver(std::function<void(EmbeddedBackend&)> work);

    // Settles who asks (an owner account or not) and when, on the caller's thread.
    Auth resolve(Auth auth) const;

    // Reads without checking access (the server's own reads, and clients after they checked).
    std::optional<StoredDocument> document(const QString& path);
    // The document as a listener following this backend's announcements may read it
    // (DocumentStore::getAnnounced).
    std::optional<StoredDocument> announcedDocument(const QString& path);
    // Every document of the query's collection or collection group; filters are the caller's.
    std::vector<StoredDocument> documentsOf(const QueryDefinition& query);
    // The query's documents in its order, after cursors and the limit (the limit, or with
    // limitToLast the last ones, widened by widenLimitBy), answered in SQL through the projection
    // and the declared indexes; what SQL cannot compare exactly QueryMatcher decides (SqlQuery.cpp).
    // No access check: callers check as for documentsOf.
    std::vector<StoredDocument> query(const QueryDefinition& query, std::int64_t widenLimitBy = 0);
    // The number of the query's documents (at most its limit).
    std::int64_t countOf(const QueryDefinition& query);
    // SQLite's plan for the query's statement (EXPLAIN QUERY PLAN), one line per step.
    QStringList queryPlan(const QueryDefinition& query);

    // Strict indexes: a query over a collection group or a top-level collection, with filters or a
    // limit, that no declared index serves fails "failed-precondition", naming the query and the
    // index it needs. On by default when the backend has declared indexes and the environment sets
    // VREX_STRICT_INDEXES (the tests do), so every query the app's tests run proves its index.
    void setStrictIndexes(bool strict);

    // Whether the rules allow every request (a cache of a server's documents): then a read that
    // needs no stored document needs nothing of the database thread either.
    bool allowsEverything() const { return rules_.allowsAll(); }

    // Throw "permission-denied" when the rules refuse the read.
    void authorizeGet(const QString& path, const Auth& auth, const ValueMap* existing) const;
    void authorizeList(const QueryDefinition& query, const Auth& auth) const;
    // The list's rule decided on the caller's thread (the auth resolved): true when it allows the
    // list, false when the rule reads a stored document (the store must decide); a refusal throws
    // "permission-denied" as authorizeList does.
    bool listAllowedHere(const QueryDefinition& query, const Auth& auth) const;
    // A count of the query's documents (an aggregation: the rules may allow it where a list is not).
    void authorizeCount(const QueryDefinition& query, const Auth& auth) const;

    // Applies the writes atomically at one commit time (the clock's now), after checking each
    // against the rules; with expected versions, first checks that those documents are unchanged
    // ("aborted" otherwise). Fails with "invalid-argument", "not-found", "permission-denied",
    // "aborted" or "internal" and then stores nothing. Observers hear of the commit before it returns;
    // backend jobs run in a later turn of the event loop.
    CommitResult commit(const std::vector<Write>& writes, const Auth& auth, const std::vector<ReadVersion>& expected = {});
    // A commit its sender may send again under the same id when the answer was lost. Where the
    // store keeps write ids (DocumentStore::Commit::keepsWriteIds) the id is stored with the
    // commit, so a resend of a stored id, to this server or another, after a restart too, applies
    // nothing and answers the first commit's version and time (`applied` false); elsewhere the
    // commit is applied as commit() does (`applied` true), and the caller keeps ids itself.
    CommitResult commitOnce(const std::vector<Write>& writes, const Auth& auth, const QString& writeId, bool* applied);

    std::size_t addObserver(Observer observer);
    void removeObserver(std::size_t id);

    // Registers a backend job for documents matching the pattern ("competitions/{id}/scorecards/{uid}").
    // It runs after every committed change of such a document and may write with server privileges.
    // Jobs run on the database thread, where every call above is direct, one at a time in the order
    // of the changes, after the commit has been answered; a job that needs objects of the UI thread
    // (the network, timers) continues there and awaits the backend through run(). A job that
    // throws is logged ("vrex.firestore") and the others go on.
    void onDocumentWritten(const QString& pattern, TriggerHandler handler);

    // Tells the rules which signed-in users are owner accounts (none without a check).
    using OwnerAccountCheck = std::function<bool(const QString& uid)>;
    void setOwnerAccountCheck(OwnerAccountCheck check);

    // Gives back the memory the store keeps of its file and can read again (SQLite's page cache)
    // once the database thread has been handed no work for `after` on the app's clock, and again
    // after each later spell of work: an app left alone holds none of it, and the next reads fill
    // it again from the file. Off unless asked for (the app's database asks). UI thread.
    void releaseMemoryWhenIdle(std::chrono::milliseconds after);
    // How many times the store gave its memory back so far.
    int idleReleases() const { return idleReleases_.load(std::memory_order_acquire); }

    // The clock the server's times come from (request and commit times); the process's clock unless
    // set. Tests give the server a clock of its own, to stand for a server whose clock differs
    // from the device's. The clock must outlive its use.
    void setClock(const clock::Clock* clock);
    // The server's time now, from that clock (the backend's jobs judge expiries by it).
    Timestamp serverNow() const;

    // For tests: called after each write of a commit is staged, before the commit is final.
    void setCommitProbe(std::function<void(std::size_t writeIndex)> probe);

    std::int64_t lastVersion() const;
    // The version of the last commit this backend's observers were told of, from any thread: what a
    // listener's snapshot may claim to follow without asking the store.
    std::int64_t announcedVersion() const { return announcedVersion_.load(); }
    // Every commit up to this version has been announced here, from any thread. Below the
    // announced version while another server's earlier commit has not been heard yet.
    std::int64_t announcedThrough() const { return announcedThrough_.load(); }

    // Documents read lately (HeldDocuments): a reader keeps what it read there with a ticket taken
    // before the read began; every announced commit forgets the paths it wrote before its observers
    // are told.
    HeldDocuments& heldDocuments() const { return held_; }
    // A point read answered from the held documents, on the caller's thread (the auth resolved):
    // the held entry when the path is held, every commit up to `atLeast` has been announced here
    // (a client that knows of a commit another server answered reads it), and the rule deciding
    // the read reads no other document. That rule runs here on the held document, and a refusal
    // throws "permission-denied" as a read of the store does. Null when the store must answer.
    std::shared_ptr<const HeldDocuments::Held> heldGet(const QString& path, const Auth& auth, std::int64_t atLeast) const;
    // Reads heldGet answered so far (refusals among them).
    std::uint64_t heldAnswers() const { return heldAnswers_.load(std::memory_order_relaxed); }

    // The same for this process's clients on the UI thread, in a table of their own (what they
    // keep holds no bytes to send): documents they read in order on the database thread, each
    // kept in the turn its answer arrived. Every commit forgets its paths there too, before its
    // observers are told, so a held entry is the document as the last commit made here left it.
    // Only a backend whose one store sees every commit (no read stores, not shared with other
    // servers) holds anything here; elsewhere clientHeldGet answers null.
    HeldDocuments& clientHeldDocuments() const { return clientHeld_; }
    std::shared_ptr<const HeldDocuments::Held> clientHeldGet(const QString& path, const Auth& auth) const;
    std::uint64_t clientHeldAnswers() const { return clientHeldAnswers_.load(std::memory_order_relaxed); }

    // For stores shared by several servers (on the database thread only):
    // - the open store;
    DocumentStore& documentStore() { return store(); }
    // - tells this server's observers of a commit another server made (or one a backend job's
    //   transaction made here, once that transaction ended): its version and the paths it wrote;
    void announceCommit(const CommitResult& result);
    // - takes up the store's announcedThrough() after it rose without an announcement (a catch-up
    //   that found only this server's own commits);
    void refreshAnnouncedThrough();
    // - the backend jobs that follow a change, each with its event, to run now and here.
    struct MatchedTrigger {
        std::shared_ptr<const TriggerHandler> handler;
        TriggerEvent event;
    };
    std::vector<MatchedTrigger> triggersFor(const QString& path, std::shared_ptr<const ValueMap> before,
                                            std::shared_ptr<const ValueMap> after, Timestamp commitTime) const;
    // - a hook after every final commit made through this server (a shared store's jobs start then).
    void setAfterCommit(std::function<void(const CommitResult&)> hook);

private:
    friend class StoreReader;

    // A list's request to the rules, without its documents.
    backend::rules::Request listRequest(const QueryDefinition& query, const Auth& auth, bool countOnly) const;
    // heldGet's rule check over one table's entry, counted in `answers`.
    std::shared_ptr<const HeldDocuments::Held> answerHeld(HeldDocuments& table, std::atomic<std::uint64_t>& answers,
                                                          const QString& path, const Auth& auth) const;

    template <typename R>
    struct ReadAwaiter {
        EmbeddedBackend* backend;
        std::function<R(StoreReader&)> work;
        std::optional<R> value;
        std::exception_ptr error;

        template <typename Work>
        ReadAwaiter(EmbeddedBackend* b, Work w) : backend(b), work(std::move(w))
        {
        }
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            DatabaseThread::otherWorkHandedOver();
            backend->readStores_->post(
                [this](DocumentStore& store) {
                    StoreReader reader(*backend, store);
                    value.emplace(work(reader));
                },
                [this, handle](std::exception_ptr failure) {
                    error = failure;
                    work = nullptr;  // what the work captured goes here, on this thread
                    QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); },
                                              Qt::QueuedConnection);
                    // The awaiter may be gone from here on.
                    DatabaseThread::otherWorkAnswered();
                });
        }
        R await_resume()
        {
            if (error) std::rethrow_exception(error);
            return std::move(*value);
        }
    };

    CommitResult commitWrites(const std::vector<Write>& writes, const Auth& auth, const std::vector<ReadVersion>& expected,
                              const QString& writeId, bool* applied);
    // The declared index serving the query, or null; in strict mode throws when one is needed and missing.
    const backend::rules::IndexDefinition* indexFor(const QueryDefinition& query) const;
    void runTriggers(const CommitResult& result);
    void setRequester(backend::rules::Request& request, const Auth& auth) const;

    bool here() const { return thread_->isCurrent(); }
    // The open store; throws why it could not be opened.
    DocumentStore& store() const;

    std::unique_ptr<DatabaseThread> thread_;
    // The watch of the thread's idle spells (releaseMemoryWhenIdle), on the UI thread.
    struct IdleWatch;
    std::shared_ptr<IdleWatch> idleWatch_;
    std::atomic<int> idleReleases_{0};
    void armIdleWatch();
    void idleWatchFired();
    // Opened, used and closed on the database thread. Mutable: the rules' reads of other documents
    // fill the store's decoded cache.
    mutable std::unique_ptr<DocumentStore> store_;
    std::exception_ptr openFailure_;  // set on the database thread when an opening in background failed
    mutable std::mutex handlersMutex_;  // observers and triggers are added on the UI thread
    backend::rules::RuleTable rules_;
    backend::rules::IndexList indexes_;
    std::atomic<bool> strictIndexes_{false};  // set on the UI thread by tests, read on the database thread
    std::vector<std::pair<std::size_t, Observer>> observers_;
    std::size_t nextObserverId_ = 1;
    // Shared so that a queued job holds its handler only while it runs (handlers may own objects
    // of the UI thread, which must end there, with the backend).
    std::vector<std::pair<QString, std::shared_ptr<const TriggerHandler>>> triggers_;
    std::function<void(std::size_t)> commitProbe_;
    std::function<void(const CommitResult&)> afterCommit_;
    OwnerAccountCheck ownerAccountCheck_;
    std::atomic<const clock::Clock*> clock_{nullptr};  // set on the UI thread, read on both
    std::atomic<std::int64_t> announcedVersion_{0};  // raised on the database thread
    std::atomic<std::int64_t> announcedThrough_{0};  // raised on the database thread
    mutable HeldDocuments held_;
    mutable std::atomic<std::uint64_t> heldAnswers_{0};
    mutable HeldDocuments clientHeld_;
    mutable std::atomic<std::uint64_t> clientHeldAnswers_{0};
    std::atomic<bool> sharedStore_{false};  // set on the database thread when the store opens

    // Ends on the database thread with the store, so jobs queued after that do nothing.
    std::shared_ptr<bool> alive_;
    std::shared_ptr<ReadStores> readStores_;
};

}  // namespace vrex::firestore::embedded
