#include "platform/firestore/embedded/EmbeddedEngine.h"

#include "platform/clock/Clock.h"
#include "platform/firestore/CommitTimes.h"
#include "platform/firestore/WriteIds.h"
#include "platform/firestore/embedded/LocalView.h"
#include "platform/firestore/embedded/QueryMatcher.h"
#include "platform/firestore/embedded/QueryWindow.h"
#include "platform/firestore/embedded/SnapshotDiff.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <deque>

namespace vrex::firestore::embedded {

namespace {

FirestoreException offline(const QString& what)
{
    return FirestoreException(ErrorCode::Unavailable,
                              QStringLiteral("Failed to %1: the client is offline").arg(what));
}

FirestoreException shutDown()
{
    return FirestoreException(ErrorCode::Cancelled, QStringLiteral("The database has been shut down"));
}

Q_LOGGING_CATEGORY(lcPendingWrites, "vrex.firestore.pending")

KeptBatch keptOf(const PendingBatch& batch)
{
    return KeptBatch{batch.writeId, batch.uid, batch.localTime, batch.writes};
}

}  // namespace

struct WriteHold::State {
    bool released = false;
    bool reached = false;
    std::optional<std::pair<ErrorCode, QString>> failure;
    std::weak_ptr<FirestoreEngine> engine;
};

struct EmbeddedEngine::Listener {
    std::uint64_t id = 0;
    bool includeMetadataChanges = false;
    // Whether the whole result must be read again (a first read, a change of user or network);
    // otherwise only the documents changed since the last refresh are looked at.
    bool stale = true;
    QSet<QString> changed;
    bool closed = false;
    // Planned into a round of reads whose answer has not been applied yet.
    bool reading = false;
    // Who the last result was read for.
    std::optional<QString> readFor;
    // With an upstream: whether the cache holds the server's result for this listener; until it
    // does, snapshots are from the cache, and an empty first one waits for the server.
    bool synced = true;
    std::uint64_t followId = 0;

    bool dirty() const { return stale || !changed.isEmpty(); }
    bool fromCache(const Overlay& overlay) const { return !overlay.online || !synced; }
    // A first result from the cache with nothing in it says nothing yet while the server may answer.
    bool holdsBackFirst(const Overlay& overlay, bool empty) const { return empty && !synced && overlay.online; }

    virtual ~Listener() = default;
    virtual bool affectedBy(const QString& path) const = 0;
    // What the database thread must read to bring the listener up to date: from scratch when
    // `whole`, else after the documents at `paths` changed.
    virtual ReadRequest plan(bool whole, const QSet<QString>& paths, const Overlay& overlay) const = 0;
    // Brings the listener up to date from the answer to plan(…, paths, …), under the overlay as it
    // stands now; false when the answer cannot tell (the listener is then read whole again).
    virtual bool apply(EmbeddedEngine& engine, const QSet<QString>& paths, const ReadRequest& request,
                       const ReadAnswer& answer, const Overlay& overlay) = 0;
    virtual void fail(std::exception_ptr error) = 0;
    virtual void close() = 0;
};

struct EmbeddedEngine::State {
    std::shared_ptr<EmbeddedBackend> backend;
    std::shared_ptr<Upstream> upstream;
    std::size_t observerId = 0;
    UidSource uid;
    bool online = true;
    std::deque<std::shared_ptr<PendingBatch>> pending;
    std::uint64_t nextBatchId = 1;
    std::shared_ptr<WriteHold::State> armedHold;
    // While offline: the state each document had before a commit this client has not seen yet.
    QHash<QString, std::optional<StoredDocument>> staleOverrides;
    // The last commit made on the server, as its observer hears of it on the database thread; the
    // network switch notes it so that commits made before going offline are still followed.
    std::shared_ptr<std::atomic<std::int64_t>> lastCommitted = std::make_shared<std::atomic<std::int64_t>>(0);
    std::int64_t offlineAfter = 0;
    // The last commit whose news this engine has taken in on the UI thread (onCommitted).
    std::int64_t heard = 0;
    std::uint64_t listenedAnswers = 0;
    std::vector<std::shared_ptr<Listener>> listeners;
    std::uint64_t nextListenerId = 1;
    bool refreshScheduled = false;
    bool refreshing = false;
    // Awaiting the end of the listeners' reads under way (listenersRead).
    std::vector<Completer<void>> refreshWaiters;
    bool pumpScheduled = false;
    bool pumping = false;
    // Batches that left the queue (committed or refused). A read answered on a read store may have
    // read before such a commit and arrive after its acknowledgement: laid under the queue as it
    // stands then, it would show neither the pending write nor the commit, so it is read again.
    std::uint64_t batchesSettled = 0;
    // The next listeners' round reads on the database thread, in order with the acknowledgements, so
    // that a reader read again always gets an answer it may apply however steady the writes.
    bool readInOrder = false;

    // With an upstream: documents the server sent that the cache does not hold yet, shown as the
    // server's meanwhile, and the arrival that brought each (the cache stores them in that order).
    QHash<QString, std::optional<StoredDocument>> arrived;
    QHash<QString, std::uint64_t> arrivedIn;
    std::uint64_t nextArrival = 1;

    Overlay overlay(const std::optional<QString>& uid) const
    {
        Overlay overlay = Overlay::of(pending, uid, online, staleOverrides);
        if (arrived.isEmpty()) return overlay;
        // Offline, what the client still shows from before wins over what came since.
        if (overlay.staleStates.isEmpty()) {
            overlay.staleStates = arrived;
        } else {
            for (auto it = arrived.cbegin(); it != arrived.cend(); ++it) {
                if (!overlay.staleStates.contains(it.key())) overlay.staleStates.insert(it.key(), it.value());
            }
        }
        return overlay;
    }
};

namespace {

void postToEventLoop(std::weak_ptr<FirestoreEngine> weak, std::function<void(EmbeddedEngine&)> work)
{
    DatabaseThread::uiWorkPosted();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = std::move(weak), work = std::move(work)] {
            DatabaseThread::uiWorkDone();
            if (auto engine = weak.lock()) work(static_cast<EmbeddedEngine&>(*engine));
        },
        Qt::QueuedConnection);
}

// Whether what the overlay changes among the query's documents now was accounted for when the
// read was planned; more paths than planned leave the answer short of their server states.
bool overlayWasPlanned(const ReadRequest& request, const Overlay& overlay)
{
    const QSet<QString> now = overlay.pathsCoveredBy(*request.query);
    if (now.size() > request.widenLimitBy) return false;
    for (const QString& path : now) {
        if (overlay.hasStaleState(path)) continue;
        if (std::find(request.documents.begin(), request.documents.end(), path) == request.documents.end()) return false;
    }
    return true;
}

// Whether every changed document's state is known: read, or held by the overlay.
bool answerKnows(const QSet<QString>& paths, const ReadAnswer& answer, const Overlay& overlay)
{
    for (const QString& path : paths) {
        if (!answer.documents.contains(path) && !overlay.hasStaleState(path)) return false;
    }
    return true;
}

// A query's result as the local view shows it: the listed documents it selects, each a snapshot
// marked pending or not and from the cache or not; `pending` says whether any of them is.
struct SelectedDocuments {
    std::vector<DocumentSnapshot> documents;
    bool pending = false;
};

SelectedDocuments selectedDocuments(const std::shared_ptr<FirestoreEngine>& self, const QueryDefinition& query,
                                    const LocalReader& reader, bool fromCache)
{
    std::vector<LocalEntry> entries = reader.listed(query);
    const std::vector<std::size_t> selected = reader.select(query, entries);
    SelectedDocuments result;
    result.documents.reserve(selected.size());
    for (std::size_t index : selected) {
        LocalEntry& entry = entries[index];
        result.pending = result.pending || entry.document.pending;
        result.documents.emplace_back(DocumentReference::fromNormalizedPath(self, entry.path),
                                      std::move(entry.document.data), SnapshotMetadata{entry.document.pending, fromCache},
                                      std::move(entry.document.stamps), entry.document.version);
    }
    return result;
}

// Reads on the database thread, in order with the commits and their acknowledgements.
QCoro::Task<std::vector<ReadAnswer>> readInOrder(std::shared_ptr<EmbeddedBackend> backend, std::vector<ReadRequest> requests,
                                                 Auth auth)
{
    auto job = [requests = std::move(requests), auth](EmbeddedBackend& server) {
        StoreReader reader(server, server.documentStore());
        return answerReads(reader, requests, auth);
    };
    std::vector<ReadAnswer> answers = co_await backend->run(std::move(job));
    co_return answers;
}

// A get's read: on a read store beside the other reads, or in order on the database thread.
QCoro::Task<std::vector<ReadAnswer>> readForGet(std::shared_ptr<EmbeddedBackend> backend, std::vector<ReadRequest> requests,
                                                Auth auth, bool onReadStore)
{
    if (!onReadStore) {
        std::vector<ReadAnswer> answers = co_await readInOrder(std::move(backend), std::move(requests), auth);
        co_return answers;
    }
    auto job = [requests = std::move(requests), auth](StoreReader& reader) { return answerReads(reader, requests, auth); };
    std::vector<ReadAnswer> answers = co_await backend->read(std::move(job));
    co_return answers;
}

bool sameBound(const std::optional<Bound>& a, const std::optional<Bound>& b)
{
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->inclusive == b->inclusive && a->values == b->values);
}

// Whether two queries ask for the same documents in the same order.
bool sameQueryDefinition(const QueryDefinition& a, const QueryDefinition& b)
{
    if (a.collectionPath != b.collectionPath || a.collectionGroup != b.collectionGroup || a.orderBy != b.orderBy ||
        a.limit != b.limit || a.limitToLast != b.limitToLast || a.filters.size() != b.filters.size() ||
        !sameBound(a.startAt, b.startAt) || !sameBound(a.endAt, b.endAt))
        return false;
    for (std::size_t i = 0; i < a.filters.size(); ++i) {
        const Filter& x = a.filters[i];
        const Filter& y = b.filters[i];
        // Same type too: 1 and 1.0 select the same documents, but the snapshot names its query.
        if (x.field != y.field || x.op != y.op || x.value.type() != y.value.type() || !(x.value == y.value)) return false;
    }
    return true;
}

ReadRequest documentsRequest(const QSet<QString>& paths, const Overlay& overlay)
{
    ReadRequest request;
    for (const QString& path : paths) {
        if (!overlay.hasStaleState(path)) request.documents.push_back(path);
    }
    return request;
}

}  // namespace

// --- listeners ---

struct EmbeddedEngine::DocumentListener final : Listener {
    QString path;
    std::shared_ptr<StreamSink<DocumentSnapshot>> sink;
    std::optional<DocumentSnapshot> last;

    bool affectedBy(const QString& changed) const override { return changed == path; }

    ReadRequest plan(bool whole, const QSet<QString>&, const Overlay& overlay) const override
    {
        ReadRequest request = documentsRequest({path}, overlay);
        request.authorizeGet = path;
        request.followsAnnouncements = last.has_value() && !whole;
        const auto stale = overlay.staleStates.constFind(path);
        if (stale != overlay.staleStates.cend()) request.staleState = *stale;
        return request;
    }

    bool apply(EmbeddedEngine& engine, const QSet<QString>&, const ReadRequest&, const ReadAnswer& answer,
               const Overlay& overlay) override
    {
        if (!answerKnows({path}, answer, overlay)) return false;
        LocalDocument local = LocalReader{overlay, answer}.document(path);
        if (!last && holdsBackFirst(overlay, !local.data)) return true;
        const SnapshotMetadata metadata{local.pending, fromCache(overlay)};
        DocumentSnapshot snapshot(DocumentReference::fromNormalizedPath(engine.shared_from_this(), path),
                                  std::move(local.data), metadata, std::move(local.stamps), local.version);
        const bool raise = !last || !sameData(*last, snapshot) ||
                           (includeMetadataChanges && last->metadata() != metadata);
        last = snapshot;
        if (raise) sink->add(snapshot);
        return true;
    }

    void fail(std::exception_ptr error) override
    {
        closed = true;
        sink->addError(error);
        sink->close();
    }

    void close() override
    {
        closed = true;
        sink->close();
    }
};

struct EmbeddedEngine::QueryListener final : Listener {
    QueryDefinition query;
    std::optional<QueryMatcher> matcher;  // over `query`, which outlives it
    std::shared_ptr<StreamSink<QuerySnapshot>> sink;
    std::optional<QuerySnapshot> last;

    bool affectedBy(const QString& changed) const override { return query.coversPath(changed); }

    ReadRequest plan(bool whole, const QSet<QString>& paths, const Overlay& overlay) const override
    {
        if (whole || !last) return wholeQueryRequest(query, overlay);
        ReadRequest request = documentsRequest(paths, overlay);
        request.query = query;
        request.listQuery = false;
        request.followsAnnouncements = true;
        return request;
    }

    bool apply(EmbeddedEngine& engine, const QSet<QString>& paths, const ReadRequest& request, const ReadAnswer& answer,
               const Overlay& overlay) override
    {
        if (!matcher) matcher.emplace(query);
        if (request.listQuery) return applyWhole(engine, request, answer, overlay);
        return applyChanges(engine, paths, answer, overlay);
    }

    int compare(const DocumentSnapshot& a, const DocumentSnapshot& b) const
    {
        return matcher->compare({a.reference().path(), a.rawData().get()}, {b.reference().path(), b.rawData().get()});
    }

    // Brings the last result up to date from the changed documents alone; false when the query must
    // be read again (a limited window lost a document at its edge).
    bool applyChanges(EmbeddedEngine& engine, const QSet<QString>& paths, const ReadAnswer& answer, const Overlay& overlay)
    {
        if (!last || !answerKnows(paths, answer, overlay)) return false;
        const LocalReader reader{overlay, answer};
        const auto self = engine.shared_from_this();
        std::vector<WindowChange> changes;
        changes.reserve(static_cast<std::size_t>(paths.size()));
        for (const QString& path : paths) {
            LocalDocument local = reader.document(path);
            WindowChange change{path, std::nullopt};
            if (local.data)
                change.now = DocumentSnapshot(DocumentReference::fromNormalizedPath(self, path), std::move(local.data),
                                              SnapshotMetadata{local.pending, fromCache(overlay)}, std::move(local.stamps),
                                              local.version);
            changes.push_back(std::move(change));
        }
        std::optional<UpdatedWindow> window = updateWindow(query, *matcher, last->docs(), changes);
        if (!window) return false;
        std::vector<DocumentSnapshot>& documents = window->documents;
        const bool pending = std::any_of(documents.begin(), documents.end(),
                                         [](const DocumentSnapshot& d) { return d.metadata().hasPendingWrites; });
        const SnapshotMetadata metadata{pending, fromCache(overlay)};
        SnapshotDiff diff = diffChangedResults(
            last->docs(), documents, paths + window->pushedOut, [this](const auto& a, const auto& b) { return compare(a, b); },
            includeMetadataChanges);
        const bool raise = diff.dataChanged ||
                           (includeMetadataChanges && (diff.metadataChanged || last->metadata() != metadata));
        last = QuerySnapshot(Query(self, query), std::move(documents), std::move(diff.changes), metadata);
        if (raise) sink->add(*last);
        return true;
    }

    bool applyWhole(EmbeddedEngine& engine, const ReadRequest& request, const ReadAnswer& answer, const Overlay& overlay)
    {
        if (!overlayWasPlanned(request, overlay)) return false;
        const auto self = engine.shared_from_this();
        auto [documents, pending] = selectedDocuments(self, query, LocalReader{overlay, answer}, fromCache(overlay));
        const SnapshotMetadata metadata{pending, fromCache(overlay)};
        const Query owner(self, query);
        if (!last) {
            if (holdsBackFirst(overlay, documents.empty())) return true;
            auto changes = initialChanges(documents);
            last = QuerySnapshot(owner, std::move(documents), std::move(changes), metadata);
            sink->add(*last);
            return true;
        }
        SnapshotDiff diff = diffResults(
            last->docs(), documents, [this](const auto& a, const auto& b) { return compare(a, b); },
            includeMetadataChanges);
        const bool raise = diff.dataChanged ||
                           (includeMetadataChanges && (diff.metadataChanged || last->metadata() != metadata));
        last = QuerySnapshot(owner, std::move(documents), std::move(diff.changes), metadata);
        if (raise) sink->add(*last);
        return true;
    }

    void fail(std::exception_ptr error) override
    {
        closed = true;
        sink->addError(error);
        sink->close();
    }

    void close() override
    {
        closed = true;
        sink->close();
    }
};

// --- transactions ---

class EmbeddedEngine::Transaction final : public TransactionContext {
public:
    explicit Transaction(std::weak_ptr<FirestoreEngine> engine) : engine_(std::move(engine)) {}

    QCoro::Task<DocumentSnapshot> get(QString path) override
    {
        auto engine = lock();
        if (!engine->state_->online) throw offline(QStringLiteral("read in a transaction"));
        const Auth auth = engine->resolvedAuth();
        const std::shared_ptr<EmbeddedBackend> backend = engine->state_->backend;
        auto job = [path, auth](EmbeddedBackend& server) {
            auto stored = server.document(path);
            server.authorizeGet(path, auth, stored ? stored->data.get() : nullptr);
            return stored;
        };
        const std::optional<StoredDocument> stored = co_await backend->run(std::move(job));
        const bool seen = std::any_of(reads_.begin(), reads_.end(), [&](const ReadVersion& r) { return r.path == path; });
        if (!seen) reads_.push_back(ReadVersion{path, stored ? stored->version : 0});
        co_return DocumentSnapshot(DocumentReference::fromNormalizedPath(engine, path), stored ? stored->data : nullptr,
                                   SnapshotMetadata{false, false});
    }

    QCoro::Task<void> commit(std::vector<Write> writes) override
    {
        auto engine = lock();
        if (!engine->state_->online) throw offline(QStringLiteral("commit a transaction"));
        const Auth auth = engine->resolvedAuth();
        const std::shared_ptr<EmbeddedBackend> backend = engine->state_->backend;
        auto job = [writes = std::move(writes), auth, reads = reads_](EmbeddedBackend& server) {
            server.commit(writes, auth, reads);
        };
        co_await backend->run(std::move(job));
    }

private:
    std::shared_ptr<EmbeddedEngine> lock() const
    {
        auto engine = std::static_pointer_cast<EmbeddedEngine>(engine_.lock());
        if (!engine) throw shutDown();
        return engine;
    }

    std::weak_ptr<FirestoreEngine> engine_;
    std::vector<ReadVersion> reads_;
};

// The server's transaction, its snapshots this engine's (so references taken from them write
// through the local view).
class UpstreamTransaction final : public TransactionContext {
public:
    UpstreamTransaction(std::weak_ptr<FirestoreEngine> engine, std::unique_ptr<TransactionContext> server)
        : engine_(std::move(engine)), server_(std::move(server))
    {
    }

    QCoro::Task<DocumentSnapshot> get(QString path) override
    {
        const DocumentSnapshot read = co_await server_->get(path);
        const auto engine = engine_.lock();
        if (!engine) throw shutDown();
        co_return DocumentSnapshot(DocumentReference::fromNormalizedPath(engine, path), read.rawData(), read.metadata(),
                                   read.pendingServerTimestamps(), read.storedVersion());
    }

    QCoro::Task<void> commit(std::vector<Write> writes) override { return server_->commit(std::move(writes)); }

private:
    std::weak_ptr<FirestoreEngine> engine_;
    std::unique_ptr<TransactionContext> server_;
};

// --- WriteHold ---

void WriteHold::release()
{
    if (!state_) return;
    state_->released = true;
    if (auto engine = std::static_pointer_cast<EmbeddedEngine>(state_->engine.lock())) engine->schedulePump();
}

void WriteHold::fail(ErrorCode code, const QString& message)
{
    if (!state_) return;
    state_->failure = std::make_pair(code, message.isEmpty() ? QStringLiteral("The write failed") : message);
    if (auto engine = std::static_pointer_cast<EmbeddedEngine>(state_->engine.lock())) engine->schedulePump();
}

bool WriteHold::isHolding() const
{
    return state_ && state_->reached && !state_->released && !state_->failure;
}

// --- EmbeddedEngine ---

std::shared_ptr<EmbeddedEngine> EmbeddedEngine::create(std::shared_ptr<EmbeddedBackend> backend, UidSource uid,
                                                       std::shared_ptr<Upstream> upstream)
{
    std::shared_ptr<EmbeddedEngine> engine(new EmbeddedEngine(std::move(backend), std::move(uid), std::move(upstream)));
    std::weak_ptr<FirestoreEngine> weak = engine;
    // Commits are observed on the database thread; the engine hears of them on its own.
    engine->state_->observerId =
        engine->state_->backend->addObserver([weak, lastCommitted = engine->state_->lastCommitted](const CommitResult& result) {
            std::int64_t seen = lastCommitted->load();
            while (seen < result.version && !lastCommitted->compare_exchange_weak(seen, result.version)) {
            }
            postToEventLoop(weak, [result](EmbeddedEngine& self) { self.onCommitted(result); });
        });
    if (engine->state_->upstream) {
        engine->state_->upstream->setWake([weak] {
            if (auto e = weak.lock()) static_cast<EmbeddedEngine&>(*e).schedulePump();
        });
        Upstream::Arrivals arrivals;
        arrivals.arrived = [weak](ArrivedStates states) -> std::uint64_t {
            if (auto e = weak.lock()) return static_cast<EmbeddedEngine&>(*e).serverStatesArrived(std::move(states));
            return 0;
        };
        arrivals.stored = [weak](std::uint64_t arrival) {
            if (auto e = weak.lock()) static_cast<EmbeddedEngine&>(*e).serverStatesStored(arrival);
        };
        arrivals.forgetAll = [weak] {
            if (auto e = weak.lock()) static_cast<EmbeddedEngine&>(*e).forgetArrivals();
        };
        engine->state_->upstream->setArrivals(std::move(arrivals));
        engine->restoreKeptBatches();
    }
    return engine;
}

EmbeddedEngine::EmbeddedEngine(std::shared_ptr<EmbeddedBackend> backend, UidSource uid, std::shared_ptr<Upstream> upstream)
    : state_(std::make_unique<State>())
{
    state_->backend = std::move(backend);
    state_->uid = std::move(uid);
    state_->upstream = std::move(upstream);
}

void EmbeddedEngine::restoreKeptBatches()
{
    for (KeptBatch& kept : state_->upstream->keptBatches()) {
        auto batch = std::make_shared<PendingBatch>();
        batch->id = state_->nextBatchId++;
        batch->writes = std::move(kept.writes);
        batch->localTime = kept.localTime;
        batch->uid = std::move(kept.uid);
        batch->writeId = std::move(kept.writeId);
        batch->restored = true;
        state_->pending.push_back(std::move(batch));
    }
    if (state_->pending.empty()) return;
    scheduleRefresh();
    schedulePump();
}

QCoro::Task<void> EmbeddedEngine::keepBatch(std::weak_ptr<FirestoreEngine> weak, std::shared_ptr<Upstream> upstream,
                                            KeptBatch kept, std::uint64_t batchId)
{
    std::exception_ptr error;
    try {
        co_await upstream->keep(std::move(kept));
    } catch (...) {
        error = std::current_exception();
    }
    if (!error) co_return;
    auto engine = std::static_pointer_cast<EmbeddedEngine>(weak.lock());
    if (!engine) co_return;
    // A write that could not be kept is refused at once: it leaves the local view.
    State& state = *engine->state_;
    const auto found = std::find_if(state.pending.begin(), state.pending.end(), [batchId](const auto& b) { return b->id == batchId; });
    if (found == state.pending.end()) co_return;
    const std::shared_ptr<PendingBatch> batch = *found;
    if (batch->sending) {
        // The server may have it already: its answer decides. Until then it stays pending here
        // only (a resend under its id is applied once), and nobody was told it is saved.
        qCWarning(lcPendingWrites) << "a write on its way to the server could not be kept on this device";
        co_return;
    }
    state.pending.erase(found);
    ++state.batchesSettled;
    for (const Write& write : batch->writes) engine->markAffected(write.path);
    engine->scheduleRefresh();
    batch->done.completeError(error);
}

std::uint64_t EmbeddedEngine::serverStatesArrived(ArrivedStates arrived)
{
    const std::uint64_t arrival = state_->nextArrival++;
    for (auto& [path, document] : arrived.states) {
        // Listeners of one document may bring its states out of order: the newer one stays.
        const auto held = state_->arrived.constFind(path);
        if (held != state_->arrived.cend() && *held && document && (*held)->version > document->version) continue;
        state_->arrived.insert(path, std::move(document));
        state_->arrivedIn.insert(path, arrival);
        markAffected(path);
    }
    scheduleRefresh();
    return arrival;
}

void EmbeddedEngine::serverStatesStored(std::uint64_t arrival)
{
    // The cache stores arrivals in order: this one and every earlier one are in it now.
    for (auto it = state_->arrivedIn.begin(); it != state_->arrivedIn.end();) {
        if (it.value() > arrival) {
            ++it;
            continue;
        }
        state_->arrived.remove(it.key());
        it = state_->arrivedIn.erase(it);
    }
}

void EmbeddedEngine::forgetArrivals()
{
    for (auto it = state_->arrived.cbegin(); it != state_->arrived.cend(); ++it) markAffected(it.key());
    state_->arrived.clear();
    state_->arrivedIn.clear();
    scheduleRefresh();
}

void EmbeddedEngine::followUpstream(const std::shared_ptr<Listener>& listener, FollowTarget target)
{
    listener->synced = false;
    const std::weak_ptr<FirestoreEngine> weak = weak_from_this();
    const std::uint64_t id = listener->id;
    Upstream::Follower follower;
    follower.synced = [weak, id] {
        if (auto e = weak.lock()) static_cast<EmbeddedEngine&>(*e).listenerSynced(id, true);
    };
    follower.unsynced = [weak, id] {
        if (auto e = weak.lock()) static_cast<EmbeddedEngine&>(*e).listenerSynced(id, false);
    };
    follower.failed = [weak, id](std::exception_ptr error) {
        if (auto e = weak.lock()) static_cast<EmbeddedEngine&>(*e).listenerRefused(id, error);
    };
    listener->followId = state_->upstream->follow(std::move(target), std::move(follower));
}

void EmbeddedEngine::listenerSynced(std::uint64_t id, bool synced)
{
    for (const auto& listener : state_->listeners) {
        if (listener->id != id || listener->closed) continue;
        // While it stays synced, the server's news reach it as changed documents (arrivals, the
        // cache's commits): nothing to read again.
        if (listener->synced == synced) continue;
        // Read whole again: the cache now holds the server's answer (or may have fallen behind).
        listener->synced = synced;
        listener->stale = true;
        listener->changed.clear();
        scheduleRefresh();
    }
}

void EmbeddedEngine::listenerRefused(std::uint64_t id, std::exception_ptr error)
{
    const auto found = std::find_if(state_->listeners.begin(), state_->listeners.end(),
                                    [id](const auto& listener) { return listener->id == id; });
    if (found == state_->listeners.end()) return;
    const std::shared_ptr<Listener> listener = *found;
    removeListener(id);
    listener->fail(error);
}

EmbeddedEngine::~EmbeddedEngine()
{
    state_->backend->removeObserver(state_->observerId);
    for (const auto& batch : std::exchange(state_->pending, {})) batch->done.completeError(std::make_exception_ptr(shutDown()));
    for (const auto& listener : std::exchange(state_->listeners, {})) {
        if (!listener->closed) listener->close();
    }
}

std::optional<QString> EmbeddedEngine::uid() const
{
    if (!state_->uid) return std::nullopt;
    auto uid = state_->uid();
    if (uid && uid->isEmpty()) return std::nullopt;
    return uid;
}

Auth EmbeddedEngine::auth() const
{
    return Auth::user(uid());
}

Auth EmbeddedEngine::resolvedAuth() const
{
    return state_->backend->resolve(auth());
}

QCoro::Task<void> EmbeddedEngine::listenersRead()
{
    if (!state_->refreshing && !state_->refreshScheduled) co_return;
    const Completer<void> done;
    state_->refreshWaiters.push_back(done);
    co_await done.future();
}

void EmbeddedEngine::setUidSource(UidSource uid)
{
    state_->uid = std::move(uid);
    authChanged();
}

void EmbeddedEngine::authChanged()
{
    markAll();
    scheduleRefresh();
    schedulePump();
}

bool EmbeddedEngine::isNetworkEnabled() const
{
    return state_->online;
}

std::size_t EmbeddedEngine::pendingWriteCount() const
{
    return state_->pending.size();
}

const std::shared_ptr<EmbeddedBackend>& EmbeddedEngine::backend() const
{
    return state_->backend;
}

WriteHold EmbeddedEngine::holdNextWrite()
{
    auto state = std::make_shared<WriteHold::State>();
    state->engine = weak_from_this();
    state_->armedHold = state;
    WriteHold hold;
    hold.state_ = state;
    return hold;
}

void EmbeddedEngine::failNextWrite(ErrorCode code, const QString& message)
{
    WriteHold hold = holdNextWrite();
    hold.state_->failure = std::make_pair(code, message.isEmpty() ? QStringLiteral("The write failed") : message);
}

void EmbeddedEngine::markAffected(const QString& path)
{
    for (const auto& listener : state_->listeners) {
        if (!listener->stale && listener->affectedBy(path)) listener->changed.insert(path);
    }
}

void EmbeddedEngine::markAll()
{
    for (const auto& listener : state_->listeners) {
        listener->stale = true;
        listener->changed.clear();
    }
}

void EmbeddedEngine::scheduleRefresh()
{
    if (state_->refreshScheduled) return;
    state_->refreshScheduled = true;
    postToEventLoop(weak_from_this(), [](EmbeddedEngine& engine) { engine.refresh(); });
}

void EmbeddedEngine::refresh()
{
    state_->refreshScheduled = false;
    // A round under way goes on with the listeners that became dirty meanwhile.
    if (state_->refreshing) return;
    state_->refreshing = true;
    refreshRounds(weak_from_this());
}

QCoro::Task<void> EmbeddedEngine::refreshRounds(std::weak_ptr<FirestoreEngine> weak)
{
    struct Work {
        std::shared_ptr<Listener> listener;
        QSet<QString> paths;
        ReadRequest request;
    };
    for (;;) {
        auto engine = std::static_pointer_cast<EmbeddedEngine>(weak.lock());
        if (!engine) co_return;
        State& state = *engine->state_;
        const std::optional<QString> reader = engine->uid();
        std::vector<Work> round;
        {
            const Overlay overlay = state.overlay(reader);
            for (const auto& listener : state.listeners) {
                if (listener->closed || !listener->dirty()) continue;
                const bool whole = std::exchange(listener->stale, false);
                QSet<QString> paths = std::exchange(listener->changed, {});
                ReadRequest request = listener->plan(whole, paths, overlay);
                listener->reading = true;
                round.push_back(Work{listener, std::move(paths), std::move(request)});
            }
        }
        if (round.empty()) {
            state.refreshing = false;
            for (const Completer<void>& waiter : std::exchange(state.refreshWaiters, {})) waiter.complete();
            co_return;
        }
        // Those who asked before this round hear once it is applied, however busy the rounds after it.
        const std::vector<Completer<void>> roundWaiters = std::exchange(state.refreshWaiters, {});
        std::vector<ReadRequest> requests;
        requests.reserve(round.size());
        for (const Work& work : round) requests.push_back(work.request);
        const Auth auth = engine->resolvedAuth();
        const std::shared_ptr<EmbeddedBackend> backend = state.backend;
        // A cache's listeners brought up to date from what the server just sent need nothing
        // stored: they are answered here, not behind the cache's own writes.
        const auto readsNothing = [](const ReadRequest& r) { return r.documents.empty() && !(r.query && r.listQuery); };
        const bool nothingToRead =
            state.upstream && backend->allowsEverything() && std::all_of(requests.begin(), requests.end(), readsNothing);
        // Following announced commits, the listeners read what the announcements left on the
        // database thread; a first snapshot (or a window read again) reads the store, beside the
        // other reads where the backend has read stores, unless the last such answer came too late.
        const bool followsOnly = std::all_of(requests.begin(), requests.end(),
                                             [](const ReadRequest& r) { return r.followsAnnouncements; });
        // Offline, a listener shows the server as it stood plus the commits it has not heard of
        // undone; it hears of one only after the commit, so a read store could show it first.
        const bool inOrder = std::exchange(state.readInOrder, false) || followsOnly || !backend->readStores() || !state.online;
        const std::uint64_t settled = state.batchesSettled;
        engine.reset();
        std::vector<ReadAnswer> answers;
        if (nothingToRead) {
            answers.resize(requests.size());
        } else if (inOrder) {
            answers = co_await readInOrder(backend, std::move(requests), auth);
        } else {
            auto job = [requests = std::move(requests), auth](StoreReader& reader) {
                return answerReads(reader, requests, auth);
            };
            answers = co_await backend->read(std::move(job));
        }

        engine = std::static_pointer_cast<EmbeddedEngine>(weak.lock());
        if (!engine) co_return;
        State& now = *engine->state_;
        if (engine->uid() != reader) {
            // Another user signed in meanwhile: what was read for the last one is not shown.
            engine->markAll();
            now.refreshWaiters.insert(now.refreshWaiters.begin(), roundWaiters.begin(), roundWaiters.end());
            continue;
        }
        if (!nothingToRead && !inOrder && now.batchesSettled != settled) {
            // A batch left the queue while a read store answered: the answer may predate its commit.
            for (const Work& work : round) {
                work.listener->stale = true;
                work.listener->changed.clear();
            }
            now.readInOrder = true;
            now.refreshWaiters.insert(now.refreshWaiters.begin(), roundWaiters.begin(), roundWaiters.end());
            continue;
        }
        const Overlay overlay = now.overlay(reader);
        for (std::size_t i = 0; i < round.size(); ++i) {
            const std::shared_ptr<Listener>& listener = round[i].listener;
            listener->reading = false;
            listener->readFor = reader;
            if (listener->closed) continue;
            if (answers[i].error) {
                // A listener that fails (access refused, unreadable data) gets one error and ends.
                engine->removeListener(listener->id);
                listener->fail(answers[i].error);
                continue;
            }
            if (!listener->apply(*engine, round[i].paths, round[i].request, answers[i], overlay)) {
                listener->stale = true;
                listener->changed.clear();
            }
        }
        for (const Completer<void>& waiter : roundWaiters) waiter.complete();
    }
}

void EmbeddedEngine::removeListener(std::uint64_t id)
{
    std::erase_if(state_->listeners, [this, id](const auto& listener) {
        if (listener->id != id) return false;
        listener->closed = true;
        if (state_->upstream && listener->followId) state_->upstream->unfollow(std::exchange(listener->followId, 0));
        return true;
    });
}

void EmbeddedEngine::schedulePump()
{
    if (state_->pumpScheduled) return;
    state_->pumpScheduled = true;
    postToEventLoop(weak_from_this(), [](EmbeddedEngine& engine) { engine.pump(); });
}

void EmbeddedEngine::pump()
{
    state_->pumpScheduled = false;
    // A pump under way looks for the next batch when its commit returns.
    if (state_->pumping) return;
    state_->pumping = true;
    pumpBatches(weak_from_this());
}

QCoro::Task<void> EmbeddedEngine::pumpBatches(std::weak_ptr<FirestoreEngine> weak)
{
    for (;;) {
        auto engine = std::static_pointer_cast<EmbeddedEngine>(weak.lock());
        if (!engine) co_return;
        State& state = *engine->state_;
        const auto user = engine->uid();
        const auto next = std::find_if(state.pending.begin(), state.pending.end(), [&](const auto& b) { return b->uid == user; });
        if (!state.online || next == state.pending.end()) {
            state.pumping = false;
            co_return;
        }
        std::shared_ptr<PendingBatch> batch = *next;
        if (batch->hold && !batch->hold->released && !batch->hold->failure) {
            batch->hold->reached = true;
            state.pumping = false;
            co_return;
        }
        std::exception_ptr error;
        std::optional<Timestamp> committedAt;
        if (batch->hold && batch->hold->failure) {
            error = std::make_exception_ptr(FirestoreException(batch->hold->failure->first, batch->hold->failure->second));
            if (state.upstream) state.upstream->discard(batch->writeId);
        } else if (state.upstream) {
            const std::shared_ptr<Upstream> upstream = state.upstream;
            engine.reset();
            bool sent = false;
            batch->sending = true;
            try {
                sent = co_await upstream->send(keptOf(*batch));
            } catch (...) {
                error = std::current_exception();
            }
            batch->sending = false;
            engine = std::static_pointer_cast<EmbeddedEngine>(weak.lock());
            if (!engine) co_return;
            if (!sent && !error) {
                // It stays pending; the upstream wakes the pump when it may go.
                engine->state_->pumping = false;
                co_return;
            }
        } else {
            const Auth auth = state.backend->resolve(Auth::user(batch->uid));
            const std::shared_ptr<EmbeddedBackend> backend = state.backend;
            engine.reset();
            // The batch's writes as they are, not a copy: nothing changes them once queued, and this
            // coroutine holds the batch until the commit's answer.
            const std::shared_ptr<const std::vector<Write>> writes(batch, &batch->writes);
            auto job = [writes, auth](EmbeddedBackend& server) { return server.commit(*writes, auth).commitTime; };
            try {
                committedAt = co_await backend->run(std::move(job));
            } catch (...) {
                error = std::current_exception();
            }
            engine = std::static_pointer_cast<EmbeddedEngine>(weak.lock());
            // A closed engine has failed its pending writes already.
            if (!engine) co_return;
        }
        // The batch leaves the local view in the same turn as its answer arrives, so reads answered
        // before the commit still show it and reads answered after show the committed state.
        State& now = *engine->state_;
        // Refused meanwhile (it could not be kept): answered already.
        if (std::erase(now.pending, batch) == 0) continue;
        ++now.batchesSettled;
        for (const Write& write : batch->writes) engine->markAffected(write.path);
        engine->scheduleRefresh();
        if (error) {
            if (batch->restored) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    qCWarning(lcPendingWrites) << "a write kept from an earlier run was refused:" << e.what();
                }
            }
            batch->done.completeError(error);
        } else {
            if (committedAt) reportCommitTime(*committedAt);
            batch->done.complete();
        }
    }
}

void EmbeddedEngine::onCommitted(const CommitResult& result)
{
    state_->heard = std::max(state_->heard, result.version);
    if (!state_->online && result.version > state_->offlineAfter) {
        for (const DocumentWrite& write : result.writes) {
            if (!state_->staleOverrides.contains(write.path)) state_->staleOverrides.insert(write.path, write.before);
        }
        return;
    }
    for (const DocumentWrite& write : result.writes) markAffected(write.path);
    scheduleRefresh();
}

QCoro::Task<DocumentSnapshot> EmbeddedEngine::getDocument(QString path, Source source)
{
    if (source == Source::Server && !state_->online) throw offline(QStringLiteral("get the document from the server"));
    const auto self = shared_from_this();
    bool fromServer = !state_->upstream;
    if (state_->upstream && source != Source::Cache && state_->online) {
        try {
            co_await state_->upstream->fetchDocument(path);
            fromServer = true;
        } catch (const FirestoreException& e) {
            // Without a connection a default read answers from the cache.
            if (source == Source::Server || e.code() != ErrorCode::Unavailable) throw;
        }
    }
    if (!state_->upstream) {
        if (std::optional<DocumentSnapshot> local = heldDocument(path, source)) co_return std::move(*local);
    }
    bool inOrder = false;
    for (;;) {
        const std::optional<QString> reader = uid();
        ReadRequest request = documentsRequest({path}, state_->overlay(reader));
        request.authorizeGet = path;
        const auto stale = state_->staleOverrides.constFind(path);
        if (!state_->online && stale != state_->staleOverrides.cend()) request.staleState = *stale;
        const std::vector<ReadRequest> requests{request};
        const Auth auth = resolvedAuth();
        const bool onReadStore = !inOrder && state_->online && state_->backend->readStores();
        const std::uint64_t settled = state_->batchesSettled;
        // Taken before the read begins: a commit of the path announced after it keeps the answer out.
        const HeldDocuments::ReadTicket ticket = state_->backend->clientHeldDocuments().beforeRead();
        std::vector<ReadAnswer> answers = co_await readForGet(state_->backend, requests, auth, onReadStore);
        if (answers.front().error) std::rethrow_exception(answers.front().error);
        // As for the listeners: an answer that may predate a commit acknowledged meanwhile is read again.
        inOrder = onReadStore && state_->batchesSettled != settled;
        if (inOrder) continue;
        // Read in order on the database thread, the store's state arrives after the news of every
        // commit it shows (see heldDocument); a read store's may arrive before them.
        if (!onReadStore && !state_->upstream) {
            const auto read = answers.front().documents.constFind(path);
            if (read != answers.front().documents.cend()) {
                std::optional<StoredDocument> stored = *read;
                if (stored && !stored->data) stored.reset();
                state_->backend->clientHeldDocuments().keep(ticket, path, std::move(stored), {});
            }
        }
        const Overlay overlay = state_->overlay(reader);
        if (!answerKnows({path}, answers.front(), overlay)) continue;
        LocalDocument local = LocalReader{overlay, answers.front()}.document(path);
        const SnapshotMetadata metadata{local.pending, source == Source::Cache || !state_->online || !fromServer};
        co_return DocumentSnapshot(DocumentReference::fromNormalizedPath(self, path), std::move(local.data), metadata,
                                   std::move(local.stamps), local.version);
    }
}

// Why a held answer keeps the local view's order (ARCHITECTURE.md, "The database thread"):
// - a commit forgets its paths from the table on the database thread before its observers are told
//   and before it is answered, so an entry found here is the document as the last commit made so
//   far left it: it shows no commit the UI thread has not heard of, and a commit under way that
//   has not forgotten the path yet is one this read comes before, as a read job queued behind it
//   would not. Own batches not yet committed are laid on it as on a read job's answer; one whose
//   commit is done forgot the path, so the store answers until its acknowledgement arrives and the
//   batch leaves the view in that turn;
// - entries are kept only from reads done in order on the database thread, in the turn their
//   answer arrives, which is after the news of every commit they show (a read store's could come
//   first);
// - offline, a document with a state from before a commit the client has not seen is not
//   answered here (the overlay and the store decide it, the rule checked on that state);
// - the rule is the one the read job would check, with the same resolved auth; one that reads
//   another document leaves the read to the store.
std::optional<DocumentSnapshot> EmbeddedEngine::heldDocument(const QString& path, Source source)
{
    const std::optional<QString> reader = uid();
    const Overlay overlay = state_->overlay(reader);
    if (overlay.hasStaleState(path)) return std::nullopt;
    const std::shared_ptr<const HeldDocuments::Held> held = state_->backend->clientHeldGet(path, resolvedAuth());
    if (!held) return std::nullopt;
    ReadAnswer answer;
    answer.documents.insert(path, held->document);
    LocalDocument local = LocalReader{overlay, answer}.document(path);
    const SnapshotMetadata metadata{local.pending, source == Source::Cache || !state_->online};
    return DocumentSnapshot(DocumentReference::fromNormalizedPath(shared_from_this(), path), std::move(local.data), metadata,
                            std::move(local.stamps), local.version);
}

// A live listener of the same query that is current answers it: its last result is what a read now
// would give, as
// - every change that can move it marks it (a commit it has heard of, a pending write made or
//   leaving the queue, a change of user or of the network) and it is read again before it is
//   current, and a round of reads under way for it leaves it not current until applied;
// - a commit made before the read that this engine has not taken in yet (the observer told it on
//   the database thread) leaves the read to the store, which then shows it after its news;
// - it was read for the user asking, and the list's rule is checked again here with the same
//   auth; one that reads a stored document leaves the read to the store.
std::optional<QuerySnapshot> EmbeddedEngine::listenedQuery(const QueryDefinition& query, Source source)
{
    // A listener's documents carry the view's own metadata, not a cache read's.
    if (source == Source::Cache) return std::nullopt;
    if (state_->heard < state_->lastCommitted->load()) return std::nullopt;
    const std::optional<QString> reader = uid();
    for (const auto& listener : state_->listeners) {
        const auto* listening = dynamic_cast<const QueryListener*>(listener.get());
        if (!listening || listening->closed || listening->dirty() || listening->reading || !listening->synced) continue;
        if (!listening->last || listening->readFor != reader || !sameQueryDefinition(listening->query, query)) continue;
        if (!state_->backend->listAllowedHere(query, resolvedAuth())) return std::nullopt;
        ++state_->listenedAnswers;
        std::vector<DocumentSnapshot> documents = listening->last->docs();
        auto changes = initialChanges(documents);
        return QuerySnapshot(Query(shared_from_this(), query), std::move(documents), std::move(changes),
                             SnapshotMetadata{listening->last->metadata().hasPendingWrites, !state_->online});
    }
    return std::nullopt;
}

std::uint64_t EmbeddedEngine::listenedAnswers() const
{
    return state_->listenedAnswers;
}

QCoro::Task<QuerySnapshot> EmbeddedEngine::getQuery(QueryDefinition query, Source source)
{
    if (source == Source::Server && !state_->online) throw offline(QStringLiteral("get the documents from the server"));
    const auto self = shared_from_this();
    bool fromServer = !state_->upstream;
    if (state_->upstream && source != Source::Cache && state_->online) {
        try {
            co_await state_->upstream->fetchQuery(query);
            fromServer = true;
        } catch (const FirestoreException& e) {
            if (source == Source::Server || e.code() != ErrorCode::Unavailable) throw;
        }
    }
    if (!state_->upstream) {
        if (std::optional<QuerySnapshot> listened = listenedQuery(query, source)) co_return std::move(*listened);
    }
    bool inOrder = false;
    for (;;) {
        const std::optional<QString> reader = uid();
        const std::vector<ReadRequest> requests{wholeQueryRequest(query, state_->overlay(reader))};
        const Auth auth = resolvedAuth();
        const bool onReadStore = !inOrder && state_->online && state_->backend->readStores();
        const std::uint64_t settled = state_->batchesSettled;
        std::vector<ReadAnswer> answers = co_await readForGet(state_->backend, requests, auth, onReadStore);
        if (answers.front().error) std::rethrow_exception(answers.front().error);
        inOrder = onReadStore && state_->batchesSettled != settled;
        if (inOrder) continue;
        const Overlay overlay = state_->overlay(reader);
        if (!overlayWasPlanned(requests.front(), overlay)) continue;
        const bool fromCache = source == Source::Cache || !state_->online || !fromServer;
        auto [documents, pending] = selectedDocuments(self, query, LocalReader{overlay, answers.front()}, fromCache);
        auto changes = initialChanges(documents);
        co_return QuerySnapshot(Query(self, std::move(query)), std::move(documents), std::move(changes),
                                SnapshotMetadata{pending, fromCache});
    }
}

QCoro::Task<std::int64_t> EmbeddedEngine::count(QueryDefinition query)
{
    if (!state_->online) throw offline(QStringLiteral("count the documents"));
    if (state_->upstream) co_return co_await state_->upstream->count(std::move(query));
    const auto self = shared_from_this();
    const Auth auth = resolvedAuth();
    auto job = [query = std::move(query), auth](StoreReader& reader) {
        reader.authorizeCount(query, auth);
        return reader.countOf(query);
    };
    const std::int64_t counted = co_await state_->backend->read(std::move(job));
    co_return counted;
}

QCoro::Task<void> EmbeddedEngine::commit(std::vector<Write> writes)
{
    auto batch = std::make_shared<PendingBatch>();
    auto future = batch->done.future();
    if (writes.empty()) {
        batch->done.complete();
        return future;
    }
    batch->id = state_->nextBatchId++;
    batch->writes = std::move(writes);
    batch->localTime = Timestamp::fromDateTime(clock::Clock::current().now());
    batch->uid = uid();
    batch->hold = std::exchange(state_->armedHold, nullptr);
    for (const Write& write : batch->writes) markAffected(write.path);
    state_->pending.push_back(batch);
    scheduleRefresh();
    if (!state_->upstream) {
        schedulePump();
        return future;
    }
    // With an upstream the write goes first and is kept in the same turn, so its way to the
    // server never waits on the disk:
    // 1. the pump hands it to the connection now when it is next (in order, under its write id);
    // 2. the keep goes to the database thread right after, before anything of a later turn;
    // 3. the write's future resolves only once the server acknowledged it.
    // A kill before the keep is durable loses only a write nobody was told is saved; a kill after
    // it leaves it kept, sent again at the next start, and the server applies an id once.
    batch->writeId = newWriteId();
    const KeptBatch kept = keptOf(*batch);
    pump();
    keepBatch(weak_from_this(), state_->upstream, kept, batch->id);
    return future;
}
Stream<DocumentSnapshot> EmbeddedEngine::listenDocument(QString path, bool includeMetadataChanges)
{
    std::weak_ptr<FirestoreEngine> weak = weak_from_this();
    return Stream<DocumentSnapshot>(
        [weak, path, includeMetadataChanges](std::shared_ptr<StreamSink<DocumentSnapshot>> sink) -> std::function<void()> {
            auto engine = std::static_pointer_cast<EmbeddedEngine>(weak.lock());
            if (!engine) {
                sink->addError(std::make_exception_ptr(shutDown()));
                sink->close();
                return {};
            }
            auto listener = std::make_shared<DocumentListener>();
            listener->id = engine->state_->nextListenerId++;
            listener->includeMetadataChanges = includeMetadataChanges;
            listener->path = path;
            listener->sink = std::move(sink);
            engine->state_->listeners.push_back(listener);
            if (engine->state_->upstream) engine->followUpstream(listener, FollowTarget{path, std::nullopt});
            engine->scheduleRefresh();
            return [weak, id = listener->id] {
                if (auto e = weak.lock()) static_cast<EmbeddedEngine&>(*e).removeListener(id);
            };
        });
}

Stream<QuerySnapshot> EmbeddedEngine::listenQuery(QueryDefinition query, bool includeMetadataChanges)
{
    std::weak_ptr<FirestoreEngine> weak = weak_from_this();
    return Stream<QuerySnapshot>(
        [weak, query, includeMetadataChanges](std::shared_ptr<StreamSink<QuerySnapshot>> sink) -> std::function<void()> {
            auto engine = std::static_pointer_cast<EmbeddedEngine>(weak.lock());
            if (!engine) {
                sink->addError(std::make_exception_ptr(shutDown()));
                sink->close();
                return {};
            }
            auto listener = std::make_shared<QueryListener>();
            listener->id = engine->state_->nextListenerId++;
            listener->includeMetadataChanges = includeMetadataChanges;
            listener->query = query;
            listener->sink = std::move(sink);
            engine->state_->listeners.push_back(listener);
            if (engine->state_->upstream) engine->followUpstream(listener, FollowTarget{QString(), query});
            engine->scheduleRefresh();
            return [weak, id = listener->id] {
                if (auto e = weak.lock()) static_cast<EmbeddedEngine&>(*e).removeListener(id);
            };
        });
}

std::unique_ptr<TransactionContext> EmbeddedEngine::beginTransaction()
{
    if (state_->upstream) return std::make_unique<UpstreamTransaction>(weak_from_this(), state_->upstream->beginTransaction());
    return std::make_unique<Transaction>(weak_from_this());
}

QCoro::Task<void> EmbeddedEngine::enableNetwork()
{
    if (state_->upstream) state_->upstream->setNetworkEnabled(true);
    if (!state_->online) {
        state_->online = true;
        state_->staleOverrides.clear();
        markAll();
        scheduleRefresh();
    }
    schedulePump();
    co_return;
}

QCoro::Task<void> EmbeddedEngine::disableNetwork()
{
    if (state_->upstream) state_->upstream->setNetworkEnabled(false);
    if (state_->online) {
        state_->online = false;
        state_->offlineAfter = state_->lastCommitted->load();
        markAll();
        scheduleRefresh();
    }
    co_return;
}

}  // namespace vrex::firestore::embedded
