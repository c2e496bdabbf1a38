#include "platform/firestore/embedded/EmbeddedEngine.h"

#include "platform/async/Completer.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/TaskHelpers.h"
#include "platform/firestore/embedded/QueryMatcher.h"
#include "platform/firestore/embedded/SnapshotDiff.h"
#include "platform/firestore/embedded/WriteApplier.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>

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

// A write applied locally and not yet committed.
struct PendingBatch {
    std::uint64_t id = 0;
    std::vector<Write> writes;
    Timestamp localTime;  // server times in the local view are estimated as this
    std::optional<QString> uid;  // the user who made it; sent only while they are signed in
    Completer<void> done;
    std::shared_ptr<WriteHold::State> hold;
};

// A document in the local view: the server's (or the cache's) state with pending writes on top.
struct LocalDocument {
    std::shared_ptr<const ValueMap> data;
    std::vector<PendingServerTimestamp> stamps;
    bool pending = false;
};

struct LocalEntry {
    QString path;
    LocalDocument document;
};

}  // namespace

struct WriteHold::State {
    bool released = false;
    bool reached = false;
    std::optional<std::pair<ErrorCode, QString>> failure;
    std::weak_ptr<FirestoreEngine> engine;
};

// What one round of reads shares: who reads, whether online, the pending writes by document and
// the collections already read from the store.
struct ReadScope {
    Auth auth;
    bool online = true;
    std::uint64_t generation = 0;
    QHash<QString, std::vector<std::pair<std::shared_ptr<PendingBatch>, const Write*>>> pendingByPath;
    QHash<QString, std::shared_ptr<const std::vector<StoredDocument>>> collections;
};

struct EmbeddedEngine::Listener {
    std::uint64_t id = 0;
    bool includeMetadataChanges = false;
    bool dirty = true;
    bool closed = false;

    virtual ~Listener() = default;
    virtual bool affectedBy(const QString& path) const = 0;
    virtual void refresh(EmbeddedEngine& engine, ReadScope& scope) = 0;
    virtual void fail(std::exception_ptr error) = 0;
    virtual void close() = 0;
};

struct EmbeddedEngine::State {
    std::shared_ptr<EmbeddedBackend> backend;
    std::size_t observerId = 0;
    UidSource uid;
    bool online = true;
    std::deque<std::shared_ptr<PendingBatch>> pending;
    std::uint64_t nextBatchId = 1;
    std::shared_ptr<WriteHold::State> armedHold;
    // While offline: the state each document had before a commit this client has not seen yet.
    QHash<QString, std::optional<StoredDocument>> staleOverrides;
    std::vector<std::shared_ptr<Listener>> listeners;
    std::uint64_t nextListenerId = 1;
    // Bumped by every change of what the local view shows.
    std::uint64_t generation = 0;
    bool refreshScheduled = false;
    bool pumpScheduled = false;
};

namespace {

void postToEventLoop(std::weak_ptr<FirestoreEngine> weak, std::function<void(EmbeddedEngine&)> work)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = std::move(weak), work = std::move(work)] {
            if (auto engine = weak.lock()) work(static_cast<EmbeddedEngine&>(*engine));
        },
        Qt::QueuedConnection);
}

ReadScope makeScope(const std::deque<std::shared_ptr<PendingBatch>>& pending, Auth auth, bool online,
                    std::uint64_t generation)
{
    ReadScope scope;
    scope.auth = std::move(auth);
    scope.online = online;
    scope.generation = generation;
    for (const auto& batch : pending) {
        if (batch->uid != scope.auth.uid) continue;
        for (const Write& write : batch->writes) scope.pendingByPath[write.path].emplace_back(batch, &write);
    }
    return scope;
}

LocalDocument withPendingWrites(const QString& path, std::shared_ptr<const ValueMap> base, const ReadScope& scope)
{
    LocalDocument local{std::move(base), {}, false};
    const auto found = scope.pendingByPath.constFind(path);
    if (found == scope.pendingByPath.cend()) return local;
    std::optional<ValueMap> current;
    if (local.data) current = *local.data;
    for (const auto& [batch, write] : *found) {
        const ApplyContext context{batch->localTime, false, &local.stamps};
        current = applyWrite(current ? &*current : nullptr, *write, context);
    }
    local.data = current ? std::make_shared<const ValueMap>(std::move(*current)) : nullptr;
    local.pending = true;
    return local;
}

QString collectionKey(const QueryDefinition& query)
{
    return query.isCollectionGroup() ? QStringLiteral("group:") + query.collectionGroup
                                     : QStringLiteral("collection:") + query.collectionPath;
}

}  // namespace

// --- reading the local view ---

namespace {

struct LocalReader {
    EmbeddedBackend& backend;
    const QHash<QString, std::optional<StoredDocument>>& staleOverrides;

    std::optional<StoredDocument> base(const QString& path, const ReadScope& scope) const
    {
        if (!scope.online) {
            const auto stale = staleOverrides.constFind(path);
            if (stale != staleOverrides.cend()) return *stale;
        }
        return backend.document(path);
    }

    LocalDocument document(const QString& path, const ReadScope& scope) const
    {
        const auto stored = base(path, scope);
        backend.authorizeGet(path, scope.auth, stored ? stored->data.get() : nullptr);
        return withPendingWrites(path, stored ? stored->data : nullptr, scope);
    }

    // Every document of the query's collection or group in the local view, unfiltered.
    std::vector<LocalEntry> collection(const QueryDefinition& query, ReadScope& scope) const
    {
        backend.authorizeList(query, scope.auth);
        const QString key = collectionKey(query);
        auto cached = scope.collections.constFind(key);
        if (cached == scope.collections.cend())
            cached = scope.collections.insert(key, std::make_shared<const std::vector<StoredDocument>>(backend.documentsOf(query)));
        const std::vector<StoredDocument>& stored = **cached;

        const auto covered = [&query](const auto& paths) {
            for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
                if (query.coversPath(it.key())) return true;
            }
            return false;
        };
        if (!covered(scope.pendingByPath) && (scope.online || !covered(staleOverrides))) {
            // The common case: the server's documents as they are.
            std::vector<LocalEntry> entries;
            entries.reserve(stored.size());
            for (const StoredDocument& document : stored) entries.push_back(LocalEntry{document.path, LocalDocument{document.data, {}, false}});
            return entries;
        }

        QHash<QString, std::shared_ptr<const ValueMap>> bases;
        bases.reserve(static_cast<qsizetype>(stored.size()));
        for (const StoredDocument& document : stored) bases.insert(document.path, document.data);
        if (!scope.online) {
            for (auto it = staleOverrides.cbegin(); it != staleOverrides.cend(); ++it) {
                if (!query.coversPath(it.key())) continue;
                if (*it) {
                    bases.insert(it.key(), (*it)->data);
                } else {
                    bases.remove(it.key());
                }
            }
        }
        std::vector<LocalEntry> entries;
        entries.reserve(static_cast<std::size_t>(bases.size()));
        for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
            if (scope.pendingByPath.contains(it.key())) continue;
            entries.push_back(LocalEntry{it.key(), LocalDocument{it.value(), {}, false}});
        }
        for (auto it = scope.pendingByPath.cbegin(); it != scope.pendingByPath.cend(); ++it) {
            if (!query.coversPath(it.key())) continue;
            LocalDocument local = withPendingWrites(it.key(), bases.value(it.key()), scope);
            entries.push_back(LocalEntry{it.key(), std::move(local)});
        }
        return entries;
    }

    // The query's result in order: indexes into the entries.
    static std::vector<std::size_t> evaluate(const QueryDefinition& query, const std::vector<LocalEntry>& entries)
    {
        std::vector<QueryCandidate> candidates;
        candidates.reserve(entries.size());
        for (const LocalEntry& entry : entries) candidates.push_back({entry.path, entry.document.data.get()});
        return QueryMatcher(query).select(candidates);
    }
};

}  // namespace

// --- listeners ---

struct EmbeddedEngine::DocumentListener final : Listener {
    QString path;
    std::shared_ptr<StreamSink<DocumentSnapshot>> sink;
    std::optional<DocumentSnapshot> last;

    bool affectedBy(const QString& changed) const override { return changed == path; }

    void refresh(EmbeddedEngine& engine, ReadScope& scope) override
    {
        const LocalReader reader{*engine.state_->backend, engine.state_->staleOverrides};
        LocalDocument local = reader.document(path, scope);
        const SnapshotMetadata metadata{local.pending, !scope.online};
        DocumentSnapshot snapshot(DocumentReference::fromNormalizedPath(engine.shared_from_this(), path),
                                  std::move(local.data), metadata, std::move(local.stamps));
        const bool raise = !last || !sameData(*last, snapshot) ||
                           (includeMetadataChanges && last->metadata() != metadata);
        last = snapshot;
        if (raise) sink->add(snapshot);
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
    std::shared_ptr<StreamSink<QuerySnapshot>> sink;
    std::optional<QuerySnapshot> last;

    bool affectedBy(const QString& changed) const override { return query.coversPath(changed); }

    void refresh(EmbeddedEngine& engine, ReadScope& scope) override
    {
        const LocalReader reader{*engine.state_->backend, engine.state_->staleOverrides};
        std::vector<LocalEntry> entries = reader.collection(query, scope);
        const std::vector<std::size_t> selected = LocalReader::evaluate(query, entries);
        const auto self = engine.shared_from_this();
        std::vector<DocumentSnapshot> documents;
        documents.reserve(selected.size());
        bool pending = false;
        for (std::size_t index : selected) {
            LocalEntry& entry = entries[index];
            pending = pending || entry.document.pending;
            documents.emplace_back(DocumentReference::fromNormalizedPath(self, entry.path), std::move(entry.document.data),
                                   SnapshotMetadata{entry.document.pending, !scope.online},
                                   std::move(entry.document.stamps));
        }
        const SnapshotMetadata metadata{pending, !scope.online};
        const Query owner(self, query);
        if (!last) {
            auto changes = initialChanges(documents);
            last = QuerySnapshot(owner, std::move(documents), std::move(changes), metadata);
            sink->add(*last);
            return;
        }
        const QueryMatcher matcher(query);
        const auto compare = [&matcher](const DocumentSnapshot& a, const DocumentSnapshot& b) {
            return matcher.compare({a.reference().path(), a.rawData().get()}, {b.reference().path(), b.rawData().get()});
        };
        SnapshotDiff diff = diffResults(last->docs(), documents, compare, includeMetadataChanges);
        const bool raise = diff.dataChanged ||
                           (includeMetadataChanges && (diff.metadataChanged || last->metadata() != metadata));
        last = QuerySnapshot(owner, std::move(documents), std::move(diff.changes), metadata);
        if (raise) sink->add(*last);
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
        try {
            auto engine = lock();
            if (!engine->state_->online) throw offline(QStringLiteral("read in a transaction"));
            const Auth auth = engine->auth();
            auto stored = engine->state_->backend->document(path);
            engine->state_->backend->authorizeGet(path, auth, stored ? stored->data.get() : nullptr);
            const bool seen = std::any_of(reads_.begin(), reads_.end(), [&](const ReadVersion& r) { return r.path == path; });
            if (!seen) reads_.push_back(ReadVersion{path, stored ? stored->version : 0});
            return ready(DocumentSnapshot(DocumentReference::fromNormalizedPath(engine, path),
                                          stored ? stored->data : nullptr, SnapshotMetadata{false, false}));
        } catch (...) {
            return failedTask<DocumentSnapshot>(std::current_exception());
        }
    }

    QCoro::Task<void> commit(std::vector<Write> writes) override
    {
        try {
            auto engine = lock();
            if (!engine->state_->online) throw offline(QStringLiteral("commit a transaction"));
            engine->state_->backend->commit(writes, engine->auth(), reads_);
            return done();
        } catch (...) {
            return failedTask<void>(std::current_exception());
        }
    }

private:
    std::shared_ptr<EmbeddedEngine> lock() const
    {
        auto engine = std::static_pointer_cast<EmbeddedEngine>(engine_.lock());
        if (!engine) throw shutDown();
        return engine;
    }
    static QCoro::Task<DocumentSnapshot> ready(DocumentSnapshot snapshot) { co_return snapshot; }
    static QCoro::Task<void> done() { co_return; }

    std::weak_ptr<FirestoreEngine> engine_;
    std::vector<ReadVersion> reads_;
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

std::shared_ptr<EmbeddedEngine> EmbeddedEngine::create(std::shared_ptr<EmbeddedBackend> backend, UidSource uid)
{
    std::shared_ptr<EmbeddedEngine> engine(new EmbeddedEngine(std::move(backend), std::move(uid)));
    std::weak_ptr<FirestoreEngine> weak = engine;
    engine->state_->observerId = engine->state_->backend->addObserver([weak](const CommitResult& result) {
        if (auto self = weak.lock()) static_cast<EmbeddedEngine&>(*self).onCommitted(result);
    });
    return engine;
}

EmbeddedEngine::EmbeddedEngine(std::shared_ptr<EmbeddedBackend> backend, UidSource uid)
    : state_(std::make_unique<State>())
{
    state_->backend = std::move(backend);
    state_->uid = std::move(uid);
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

void EmbeddedEngine::setUidSource(UidSource uid)
{
    state_->uid = std::move(uid);
    authChanged();
}

void EmbeddedEngine::authChanged()
{
    ++state_->generation;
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
        if (listener->affectedBy(path)) listener->dirty = true;
    }
}

void EmbeddedEngine::markAll()
{
    for (const auto& listener : state_->listeners) listener->dirty = true;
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
    const auto listeners = state_->listeners;
    std::optional<ReadScope> scope;
    for (const auto& listener : listeners) {
        if (listener->closed || !listener->dirty) continue;
        if (!scope || scope->generation != state_->generation)
            scope = makeScope(state_->pending, auth(), state_->online, state_->generation);
        listener->dirty = false;
        try {
            listener->refresh(*this, *scope);
        } catch (...) {
            // A listener that fails (access refused, unreadable data) gets one error and ends.
            removeListener(listener->id);
            listener->fail(std::current_exception());
        }
    }
}

void EmbeddedEngine::removeListener(std::uint64_t id)
{
    std::erase_if(state_->listeners, [id](const auto& listener) {
        if (listener->id != id) return false;
        listener->closed = true;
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
    // Keep this engine alive while commits call back into it.
    const auto self = shared_from_this();
    while (state_->online) {
        const auto user = uid();
        auto& pending = state_->pending;
        const auto next = std::find_if(pending.begin(), pending.end(), [&](const auto& b) { return b->uid == user; });
        if (next == pending.end()) return;
        std::shared_ptr<PendingBatch> batch = *next;
        if (batch->hold && !batch->hold->released && !batch->hold->failure) {
            batch->hold->reached = true;
            return;
        }
        std::exception_ptr error;
        if (batch->hold && batch->hold->failure) {
            error = std::make_exception_ptr(FirestoreException(batch->hold->failure->first, batch->hold->failure->second));
        } else {
            try {
                state_->backend->commit(batch->writes, Auth::user(batch->uid));
            } catch (...) {
                error = std::current_exception();
            }
        }
        std::erase(state_->pending, batch);
        ++state_->generation;
        for (const Write& write : batch->writes) markAffected(write.path);
        scheduleRefresh();
        if (error) {
            batch->done.completeError(error);
        } else {
            batch->done.complete();
        }
    }
}

void EmbeddedEngine::onCommitted(const CommitResult& result)
{
    if (!state_->online) {
        for (const DocumentWrite& write : result.writes) {
            if (!state_->staleOverrides.contains(write.path)) state_->staleOverrides.insert(write.path, write.before);
        }
        return;
    }
    ++state_->generation;
    for (const DocumentWrite& write : result.writes) markAffected(write.path);
    scheduleRefresh();
}

QCoro::Task<DocumentSnapshot> EmbeddedEngine::getDocument(QString path, Source source)
{
    if (source == Source::Server && !state_->online) throw offline(QStringLiteral("get the document from the server"));
    ReadScope scope = makeScope(state_->pending, auth(), state_->online, state_->generation);
    const LocalReader reader{*state_->backend, state_->staleOverrides};
    LocalDocument local = reader.document(path, scope);
    const SnapshotMetadata metadata{local.pending, source == Source::Cache || !state_->online};
    co_return DocumentSnapshot(DocumentReference::fromNormalizedPath(shared_from_this(), path), std::move(local.data),
                               metadata, std::move(local.stamps));
}

QCoro::Task<QuerySnapshot> EmbeddedEngine::getQuery(QueryDefinition query, Source source)
{
    if (source == Source::Server && !state_->online) throw offline(QStringLiteral("get the documents from the server"));
    ReadScope scope = makeScope(state_->pending, auth(), state_->online, state_->generation);
    const LocalReader reader{*state_->backend, state_->staleOverrides};
    std::vector<LocalEntry> entries = reader.collection(query, scope);
    const std::vector<std::size_t> selected = LocalReader::evaluate(query, entries);
    const bool fromCache = source == Source::Cache || !state_->online;
    const auto self = shared_from_this();
    std::vector<DocumentSnapshot> documents;
    documents.reserve(selected.size());
    bool pending = false;
    for (std::size_t index : selected) {
        LocalEntry& entry = entries[index];
        pending = pending || entry.document.pending;
        documents.emplace_back(DocumentReference::fromNormalizedPath(self, entry.path), std::move(entry.document.data),
                               SnapshotMetadata{entry.document.pending, fromCache}, std::move(entry.document.stamps));
    }
    auto changes = initialChanges(documents);
    co_return QuerySnapshot(Query(self, std::move(query)), std::move(documents), std::move(changes),
                            SnapshotMetadata{pending, fromCache});
}

QCoro::Task<std::int64_t> EmbeddedEngine::count(QueryDefinition query)
{
    if (!state_->online) throw offline(QStringLiteral("count the documents"));
    const Auth auth = this->auth();
    state_->backend->authorizeCount(query, auth);
    co_return state_->backend->countOf(query);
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
    state_->pending.push_back(std::move(batch));
    ++state_->generation;
    scheduleRefresh();
    schedulePump();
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
            engine->scheduleRefresh();
            return [weak, id = listener->id] {
                if (auto e = weak.lock()) static_cast<EmbeddedEngine&>(*e).removeListener(id);
            };
        });
}

std::unique_ptr<TransactionContext> EmbeddedEngine::beginTransaction()
{
    return std::make_unique<Transaction>(weak_from_this());
}

QCoro::Task<void> EmbeddedEngine::enableNetwork()
{
    if (!state_->online) {
        state_->online = true;
        state_->staleOverrides.clear();
        ++state_->generation;
        markAll();
        scheduleRefresh();
    }
    schedulePump();
    co_return;
}

QCoro::Task<void> EmbeddedEngine::disableNetwork()
{
    if (state_->online) {
        state_->online = false;
        ++state_->generation;
        markAll();
        scheduleRefresh();
    }
    co_return;
}

}  // namespace vrex::firestore::embedded
