/*
 * Answers reads, queries and commits on documents, checks them against the rules and tells
 * observers and triggers what a commit changed. The store is used on the database thread: calls
 * from elsewhere move themselves there and wait, and StoreReader then does the reading. A commit
 * stages its writes in memory, checks the rules against the final result, writes, finishes and
 * only then is announced. Two tables of held documents answer some reads without the store; a
 * commit's paths are dropped from them before the version counters rise.
 */
#include "platform/firestore/embedded/EmbeddedBackend.h"

#include "platform/clock/Clock.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/embedded/FirestoreLogging.h"
#include "platform/firestore/embedded/IndexSelection.h"
#include "platform/firestore/embedded/QueryMatcher.h"
#include "platform/firestore/embedded/SqliteDocumentStore.h"
#include "platform/firestore/embedded/SqlQuery.h"
#include "platform/firestore/embedded/WriteApplier.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <exception>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vrex::firestore::embedded {

Q_LOGGING_CATEGORY(lcFirestore, "vrex.firestore", QtWarningMsg)

namespace {

using backend::rules::Operation;
using backend::rules::Request;

[[noreturn]] void denied(Operation operation, const QString& path)
{
    throw FirestoreException(ErrorCode::PermissionDenied,
                             QStringLiteral("Missing or insufficient permissions (%1 %2)")
                                 .arg(backend::rules::operationName(operation), path));
}

// What rules see of other documents: the store as it stood when the request began and, for a
// commit, the batch's own results on top of it.
class BackendDocumentView final : public backend::rules::DocumentView {
public:
    explicit BackendDocumentView(DocumentStore& store) : store_(store) {}

    // The batch leaves this document at the path (null data: deleted).
    void setAfter(const QString& path, std::shared_ptr<const ValueMap> data)
    {
        // A path written twice is listed once, at the place of its first write, while its data is
        // that of the latest one.
        if (!afterByPath_.contains(path)) written_.append(path);
        afterByPath_.insert(path, std::move(data));
    }

    // Reads a stored document once per view and remembers a missing one as null too. The view
    // shares ownership of the map, so the returned pointer stays good for as long as the view
    // lives, even when further paths are looked up.
    const ValueMap* before(const QString& path) const override
    {
        auto found = beforeByPath_.constFind(path);
        if (found == beforeByPath_.constEnd()) {
            std::shared_ptr<const ValueMap> data;
            // A path that is no document path has no document; rules must not fail on it.
            if (resource_path::isDocumentPath(path)) {
                if (auto stored = store_.get(path)) data = stored->data;
            }
            found = beforeByPath_.insert(path, std::move(data));
        }
        return found->get();
    }

    const ValueMap* after(const QString& path) const override
    {
        // An entry holding null is a deletion and answers null; only a path without an entry falls
        // back to the store.
        auto found = afterByPath_.constFind(path);
        return found == afterByPath_.constEnd() ? before(path) : found->get();
    }

    QStringList writtenPaths() const override { return written_; }

    // Tells whether some document passes the query's filters once the batch is applied. Order,
    // cursors and limit are dropped because they choose among matches and would hide one: with the
    // order kept, a document lacking the ordered field would not count.
    bool anyMatching(const QueryDefinition& query) const override
    {
        QueryDefinition filtersOnly = query;
        filtersOnly.orderBy.clear();
        filtersOnly.startAt.reset();
        filtersOnly.endAt.reset();
        filtersOnly.limit.reset();
        filtersOnly.limitToLast = false;
        const QueryMatcher matcher(filtersOnly);
        // The batch's own documents answer for themselves; the stored rows stand for the others.
        QSet<QString> written;
        for (const QString& path : written_) {
            if (!filtersOnly.coversPath(path)) continue;
            // Noted even when the batch deletes the document, so that its row, still in the store,
            // is not taken for a match below.
            written.insert(path);
            const ValueMap* data = afterByPath_.value(path).get();
            if (data && matcher.matches({path, data})) return true;
        }
        // One row more than the batch wrote is enough to find a stored match it left alone.
        QueryDefinition firstRows = filtersOnly;
        // With two covered paths in the batch the limit is 3: at most two of the rows can be the
        // batch's own, so a third one proves a match among the others.
        firstRows.limit = static_cast<std::int64_t>(written.size()) + 1;
        const SqlQuery statement = compileQuery(firstRows, nullptr, 0, store_.dialect(), store_.elementFields());
        // A statement that is not exact may return rows that fail the filters, and those could use
        // up the limit. The candidates are therefore fetched without one and the matcher decides.
        const std::vector<StoredDocument> rows =
            store_.select(statement.exact ? statement
                                           : compileCandidates(filtersOnly, nullptr, store_.dialect(), store_.elementFields()));
        return std::any_of(rows.begin(), rows.end(), [&](const StoredDocument& row) {
            return !written.contains(row.path) && (statement.exact || matcher.matches({row.path, row.data.get()}));
        });
    }

private:
    DocumentStore& store_;
    mutable QHash<QString, std::shared_ptr<const ValueMap>> beforeByPath_;
    QHash<QString, std::shared_ptr<const ValueMap>> afterByPath_;
    QStringList written_;
};

// What a rule sees of other documents when a read is answered from the held documents: the held
// document stands for itself, and any other one would need the store (NeedsStore).
class HeldDocumentView final : public backend::rules::DocumentView {
public:
    // A signal and not an error: answerHeld and listAllowedHere catch it by its type and report
    // that the rule could not be decided without the store.
    struct NeedsStore {};

    HeldDocumentView(const QString& path, const ValueMap* data) : path_(path), data_(data) {}

    const ValueMap* before(const QString& path) const override
    {
        if (path != path_) throw NeedsStore{};
        return data_;
    }
    // A read changes nothing, so before and after are the same document.
    const ValueMap* after(const QString& path) const override { return before(path); }
    QStringList writtenPaths() const override { return {}; }
    bool anyMatching(const QueryDefinition&) const override { throw NeedsStore{}; }

private:
    // A reference: the view must not outlive the path it was made with.
    const QString& path_;
    const ValueMap* data_;
};

// For a rule decided without the store: any document it reads leaves the decision to the store.
class StorelessDocumentView final : public backend::rules::DocumentView {
public:
    const ValueMap* before(const QString&) const override { throw HeldDocumentView::NeedsStore{}; }
    const ValueMap* after(const QString&) const override { throw HeldDocumentView::NeedsStore{}; }
    QStringList writtenPaths() const override { return {}; }
    bool anyMatching(const QueryDefinition&) const override { throw HeldDocumentView::NeedsStore{}; }
};

bool strictIndexesFromEnvironment()
{
    // Unset, empty and exactly "0" mean off; other text turns the check on, "false" included.
    const QByteArray setting = qgetenv("VREX_STRICT_INDEXES");
    return !setting.isEmpty() && setting != "0";
}

// Whether a row holds a list or a map where the query orders: the statement ordered such values
// by their type alone (ProjectionKey.h), so the order among them is the matcher's to give.
bool ordersByListsOrMaps(const std::vector<OrderBy>& order, const std::vector<StoredDocument>& rows)
{
    for (const OrderBy& o : order) {
        // The document id is no field of the data and is never a list or a map.
        if (o.field.isDocumentId()) continue;
        for (const StoredDocument& row : rows) {
            const Value* value = lookupField(*row.data, o.field);
            if (value && (value->is<ValueList>() || value->is<ValueMap>())) return true;
        }
    }
    return false;
}

}  // namespace

std::shared_ptr<EmbeddedBackend> EmbeddedBackend::open(const QString& file, backend::rules::RuleTable rules,
                                                       backend::rules::IndexList indexes)
{
    return std::make_shared<EmbeddedBackend>(file, std::move(rules), std::move(indexes));
}

// Returns before the file is open. A failure to open does not show here but in the first call that
// asks for the store.
std::shared_ptr<EmbeddedBackend> EmbeddedBackend::openInBackground(const QString& file, backend::rules::RuleTable rules,
                                                                   backend::rules::IndexList indexes)
{
    return std::make_shared<EmbeddedBackend>(file, std::move(rules), std::move(indexes), Opening::inBackground);
}

QCoro::Task<void> EmbeddedBackend::opened()
{
    // The job only asks for the store. Queued behind the opening, it ends once the store is there,
    // or brings the opening's failure to the awaiting coroutine.
    auto job = [](EmbeddedBackend& backend) { backend.store(); };
    co_await run(std::move(job));
}

// For the database thread, where store_ is set and cleared. A null store means that opening
// failed, and then each call rethrows that failure, or that the backend has been closed.
DocumentStore& EmbeddedBackend::store() const
{
    if (!store_) {
        if (openFailure_) std::rethrow_exception(openFailure_);
        throw FirestoreException(ErrorCode::Unavailable, QStringLiteral("The database is closed"));
    }
    return *store_;
}

// The opener copies the file name, since with a background opening it runs after this constructor
// has returned.
EmbeddedBackend::EmbeddedBackend(const QString& file, backend::rules::RuleTable rules, backend::rules::IndexList indexes,
                                 Opening opening)
    : EmbeddedBackend([file]() -> std::unique_ptr<DocumentStore> { return std::make_unique<SqliteDocumentStore>(file); },
                      std::move(rules), std::move(indexes), opening)
{
}

std::shared_ptr<EmbeddedBackend> EmbeddedBackend::openStore(StoreOpener opener, backend::rules::RuleTable rules,
                                                            backend::rules::IndexList indexes, Opening opening)
{
    return std::make_shared<EmbeddedBackend>(std::move(opener), std::move(rules), std::move(indexes), opening);
}

// With no index declared the environment is not consulted and strict checking starts off;
// setStrictIndexes can still change it.
EmbeddedBackend::EmbeddedBackend(StoreOpener opener, backend::rules::RuleTable rules, backend::rules::IndexList indexes,
                                 Opening opening)
    : thread_(std::make_unique<DatabaseThread>()),
      rules_(std::move(rules)),
      indexes_(std::move(indexes)),
      strictIndexes_(!indexes_.empty() && strictIndexesFromEnvironment()),
      alive_(std::make_shared<bool>(true))
{
    // Runs on the database thread in both modes. store_ is assigned last, so when the opener or
    // ensureIndexes throws it stays null, and no later job works on a half-prepared store.
    const auto openStore = [this, opener = std::move(opener)] {
        std::unique_ptr<DocumentStore> store = opener();
        store->ensureIndexes(indexes_);
        announcedVersion_ = store->lastVersion();
        // A store that no other server writes has nothing left to announce, so both counters start
        // level: with a last version of 7, both are 7.
        announcedThrough_ = store->announcedThrough().value_or(announcedVersion_.load());
        // Another server's commits reach this one's clients late, if at all: they hold nothing.
        sharedStore_ = store->announcedThrough().has_value();
        store_ = std::move(store);
    };
    if (opening == Opening::wait) {
        // Asked to wait: tests and tools that need the file open before their next statement.
        const AllowUiWaitForSetUp openingAtStart;
        // call hands an exception back to this thread, so a failed opening leaves the constructor
        // as an exception.
        thread_->call(openStore);
        return;
    }
    // The thread runs jobs in the order they were handed over, so everything after this waits for it.
    thread_->post([this, openStore] {
        try {
            openStore();
        } catch (...) {
            // No one waits for this job, so the failure is kept for store() to rethrow.
            openFailure_ = std::current_exception();
        }
    });
}

EmbeddedBackend::~EmbeddedBackend()
{
    // Nothing handed over from here on starts the watch again.
    thread_->setOnHandOver(nullptr);
    // The queued armings and the timer hold weak pointers to the watch and do nothing once it is
    // gone.
    idleWatch_.reset();
    // The connection closes where it was used; the thread ends after the work handed to it, which
    // the owner of the backend waits for when it lets it go (at the end of the program or a test).
    const AllowUiWaitForSetUp closing;
    // Work queued earlier still runs in full. alive_ ends on the thread where the jobs test it, so
    // it cannot vanish in the middle of one; a job that earlier work queues behind this call finds
    // it expired and returns.
    thread_->call([this] {
        store_.reset();
        alive_.reset();
    });
}

// Returns at once. The work is dropped when the backend has closed by its turn, and a standard
// exception it throws ends in the log, since there is no caller left to receive it.
void EmbeddedBackend::handOver(std::function<void(EmbeddedBackend&)> work)
{
    thread_->post([this, alive = std::weak_ptr<bool>(alive_), work = std::move(work)] {
        if (alive.expired()) return;
        try {
            work(*this);
        } catch (const std::exception& e) {
            qCWarning(lcFirestore).noquote() << "backend upkeep failed:" << e.what();
        }
    });
}

// Settles what should not depend on how long a request waits in the queue: its time and whether
// the requester is an owner account. Values already set are kept, so resolving twice changes
// nothing. Without a uid, with an empty one or without a check installed, the answer is false.
Auth EmbeddedBackend::resolve(Auth auth) const
{
    if (!auth.at) auth.at = serverNow();
    if (!auth.ownerAccount)
        auth.ownerAccount = auth.uid && !auth.uid->isEmpty() && ownerAccountCheck_ && ownerAccountCheck_(*auth.uid);
    return auth;
}

// Belongs to the thread that asked for the watch; other threads read only uiThread, which is set
// before the hook that reads it. handedOverWhenArmed is the job count at arming, against which the
// timer later compares.
struct EmbeddedBackend::IdleWatch {
    std::chrono::milliseconds after{0};
    QThread* uiThread = nullptr;
    bool armed = false;
    std::uint64_t handedOverWhenArmed = 0;
    clock::TimerHandle timer;
};

// Call it on the application object's thread: the caller's thread is recorded as the UI thread,
// while armings from elsewhere are queued to that object. A second call replaces the watch, and
// the callbacks of the earlier one find theirs gone.
void EmbeddedBackend::releaseMemoryWhenIdle(std::chrono::milliseconds after)
{
    auto watch = std::make_shared<IdleWatch>();
    watch->after = after;
    watch->uiThread = QThread::currentThread();
    idleWatch_ = watch;
    const std::weak_ptr<IdleWatch> weak = watch;
    // Work handed over arms the watch where the clock's timers run; the watch and the backend go
    // together on that thread, so a queued arming that finds the watch alive finds the backend too.
    thread_->setOnHandOver([this, weak] {
        const std::shared_ptr<IdleWatch> alive = weak.lock();
        if (!alive) return;
        if (QThread::currentThread() == alive->uiThread) {
            if (!alive->armed) armIdleWatch();
            return;
        }
        // armed belongs to the UI thread, so the test travels there along with the arming. Several
        // armings may be queued before the first one runs; the later ones then find the watch
        // armed and do nothing.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [this, weak] {
            if (const std::shared_ptr<IdleWatch> watch = weak.lock(); watch && !watch->armed) armIdleWatch();
        }, Qt::QueuedConnection);
    });
    armIdleWatch();
}

void EmbeddedBackend::armIdleWatch()
{
    IdleWatch& watch = *idleWatch_;
    watch.armed = true;
    // Taken before the timer starts, so that a job handed over from here on makes the counts
    // differ: 40 now and 41 at firing means the time was not idle.
    watch.handedOverWhenArmed = thread_->jobsHandedOver();
    const std::weak_ptr<IdleWatch> weak = idleWatch_;
    watch.timer = clock::Clock::current().singleShot(watch.after, [this, weak] {
        if (weak.lock()) idleWatchFired();
    });
}

void EmbeddedBackend::idleWatchFired()
{
    IdleWatch& watch = *idleWatch_;
    // Both tests are needed: the count shows jobs that came and ended in the meantime, hasWork one
    // that was handed over before the arming and is still running.
    if (thread_->jobsHandedOver() != watch.handedOverWhenArmed || thread_->hasWork()) {
        // Work came or is still running: idle is counted again from now.
        armIdleWatch();
        return;
    }
    // Still armed while the release is handed over, so that it does not arm the watch itself; the
    // next work does.
    thread_->post([this, alive = std::weak_ptr<bool>(alive_)] {
        // store_ is also null when the opening failed; then there is nothing to give back.
        if (alive.expired() || !store_) return;
        store_->releaseMemory();
#ifdef __GLIBC__
        // The allocator keeps what SQLite freed (pages among the decoded documents of this thread's
        // arena) unless asked: the freed pages go back to the system here.
        malloc_trim(0);
#endif
        idleReleases_.fetch_add(1, std::memory_order_acq_rel);
    });
    watch.armed = false;
}

// Only the pointer is kept, so the clock must live for as long as it is set here. Null returns to
// the current clock of the program.
void EmbeddedBackend::setClock(const clock::Clock* clock)
{
    clock_ = clock;
}

Timestamp EmbeddedBackend::serverNow() const
{
    const clock::Clock* clock = clock_.load();
    return Timestamp::fromDateTime((clock ? *clock : clock::Clock::current()).now());
}

// Asks the store itself and so waits for the jobs queued before it.
std::int64_t EmbeddedBackend::lastVersion() const
{
    return thread_->call([this] { return store().lastVersion(); });
}

// Away from the database thread it calls itself there. Capturing by reference is fine because call
// blocks until the job is done. The other readers of this class switch threads in the same way.
std::optional<StoredDocument> EmbeddedBackend::document(const QString& path)
{
    if (!here()) return thread_->call([&] { return document(path); });
    return store().get(path);
}

std::optional<StoredDocument> EmbeddedBackend::announcedDocument(const QString& path)
{
    if (!here()) return thread_->call([&] { return announcedDocument(path); });
    return store().getAnnounced(path);
}

std::vector<StoredDocument> EmbeddedBackend::documentsOf(const QueryDefinition& query)
{
    if (!here()) return thread_->call([&] { return documentsOf(query); });
    return StoreReader(*this, store()).documentsOf(query);
}

// Returns the whole collection or group, with no filter, order or limit applied. indexFor is
// called for its check alone: it throws when strict indexes are on and the query needs one that is
// not declared.
std::vector<StoredDocument> StoreReader::documentsOf(const QueryDefinition& query)
{
    backend_.indexFor(query);
    return query.isCollectionGroup() ? store_.listGroup(query.collectionGroup) : store_.listCollection(query.collectionPath);
}

void EmbeddedBackend::setStrictIndexes(bool strict)
{
    strictIndexes_ = strict;
}

// Null is a normal answer: no declared index serves the query, and the statement is compiled
// without one. It becomes an error only when strict indexes are on and the query needs an index.
const backend::rules::IndexDefinition* EmbeddedBackend::indexFor(const QueryDefinition& query) const
{
    const backend::rules::IndexDefinition* index = servingIndex(query, indexes_);
    if (!index && strictIndexes_ && queryNeedsIndex(query))
        throw FirestoreException(ErrorCode::FailedPrecondition,
                                 QStringLiteral("The query (%1) needs an index that is not declared: %2")
                                     .arg(describeQuery(query), indexNeededBy(query).describe()));
    return index;
}

std::vector<StoredDocument> EmbeddedBackend::query(const QueryDefinition& query, std::int64_t widenLimitBy)
{
    if (!here()) return thread_->call([&] { return this->query(query, widenLimitBy); });
    return StoreReader(*this, store()).query(query, widenLimitBy);
}

// Takes one of three ways: the matcher orders a whole scope read without sorting, an exact
// statement's rows are returned as they are, or SQL merely narrows the candidates and the matcher
// decides. The last one also serves as the fallback for an exact statement.
std::vector<StoredDocument> StoreReader::query(const QueryDefinition& query, std::int64_t widenLimitBy)
{
    const backend::rules::IndexDefinition* index = backend_.indexFor(query);
    if (!index && store_.dialect() == SqlDialect::sqlite && readsWholeScopeInOrder(query)) return wholeScopeInOrder(query);
    const SqlQuery statement = compileQuery(query, index, widenLimitBy, store_.dialect(), store_.elementFields());
    if (statement.exact) {
        std::vector<StoredDocument> rows = store_.select(statement);
        // Sorting these rows again would not be enough: with a limit, the statement may already
        // have cut the result by the wrong order. They are dropped and the candidates read
        // instead.
        if (!ordersByListsOrMaps(query.fullOrder(), rows)) {
            // The statement gave the rows back to front: 9, 8, 7 becomes 7, 8, 9, the order the
            // query asks for.
            if (statement.reversed) std::reverse(rows.begin(), rows.end());
            return rows;
        }
    }
    return matchCandidates(query, index, widenLimitBy);
}

// Every document of the collection (or group) in an order no index keeps: SQLite would read each
// row's projection to sort the rows (a JSON parse a row), while the rows come out decoded anyway,
// most from the decoded cache, so the matcher orders them and leaves out those lacking an ordered
// field. Filters, cursors or a limit keep the statement, which then reads fewer rows than it sorts.
bool StoreReader::readsWholeScopeInOrder(const QueryDefinition& query)
{
    // At least one ordered field has to be a real one; an order by document id alone stays with
    // the compiled statement.
    return query.filters.empty() && !query.limit && !query.startAt && !query.endAt &&
           std::any_of(query.orderBy.begin(), query.orderBy.end(), [](const OrderBy& o) { return !o.field.isDocumentId(); });
}

// SQL is asked for the scope without its order, while the matcher gets the full query and so does
// the ordering. It answers with positions in rows, which are then moved out in that order.
std::vector<StoredDocument> StoreReader::wholeScopeInOrder(const QueryDefinition& query)
{
    QueryDefinition scope = query;
    scope.orderBy.clear();
    // A slash marks a collection below a document: rooms/a/seats is nested, rooms is not.
    const bool nested = !query.isCollectionGroup() && query.collectionPath.contains(QLatin1Char('/'));
    std::vector<StoredDocument> rows = store_.select(nested ? compileNestedCollectionScan(query.collectionPath)
                                                            : compileCandidates(scope, nullptr, store_.dialect()));
    std::vector<QueryCandidate> seen;
    seen.reserve(rows.size());
    // These point at maps owned by rows, which therefore has to stay untouched until select has
    // answered.
    for (const StoredDocument& document : rows) seen.push_back({document.path, document.data.get()});
    std::vector<StoredDocument> result;
    const std::vector<std::size_t> selected = QueryMatcher(query).select(seen);
    result.reserve(selected.size());
    for (std::size_t index : selected) result.push_back(std::move(rows[index]));
    return result;
}

// SQL only narrows the rows here: the candidates may include documents that do not match. The
// matcher applies the query to them and returns the positions of those to keep, in order.
std::vector<StoredDocument> StoreReader::matchCandidates(const QueryDefinition& query,
                                                         const backend::rules::IndexDefinition* index,
                                                         std::int64_t widenLimitBy)
{
    std::vector<StoredDocument> candidates = store_.select(compileCandidates(query, index, store_.dialect(), store_.elementFields()));
    QueryDefinition widened = query;
    // The limit is raised here because the candidates were read without the extra rows in mind: a
    // limit of 10 widened by 5 keeps up to 15. Without a limit the widening has no effect.
    if (widened.limit) *widened.limit += widenLimitBy;
    std::vector<QueryCandidate> seen;
    seen.reserve(candidates.size());
    for (const StoredDocument& document : candidates) seen.push_back({document.path, document.data.get()});
    std::vector<StoredDocument> result;
    for (std::size_t selected : QueryMatcher(widened).select(seen)) result.push_back(std::move(candidates[selected]));
    return result;
}

std::int64_t EmbeddedBackend::countOf(const QueryDefinition& query)
{
    if (!here()) return thread_->call([&] { return countOf(query); });
    return StoreReader(*this, store()).countOf(query);
}

// An exact count comes from SQL as one number and decodes no document. Otherwise the candidates
// are read and matched as for a query, which costs as much as reading them.
std::int64_t StoreReader::countOf(const QueryDefinition& query)
{
    const backend::rules::IndexDefinition* index = backend_.indexFor(query);
    const SqlQuery statement = compileCount(query, index, store_.dialect(), store_.elementFields());
    if (statement.exact) return store_.count(statement);
    return static_cast<std::int64_t>(matchCandidates(query, index, 0).size());
}

QStringList EmbeddedBackend::queryPlan(const QueryDefinition& query)
{
    if (!here()) return thread_->call([&] { return queryPlan(query); });
    return StoreReader(*this, store()).queryPlan(query);
}

// Describes the compiled statement, even for a query that query() would answer by scanning the
// scope or by matching candidates.
QStringList StoreReader::queryPlan(const QueryDefinition& query)
{
    return store_.plan(compileQuery(query, backend_.indexFor(query), 0, store_.dialect(), store_.elementFields()));
}

// Set it before requests arrive: resolve reads it on whatever thread makes the call, and no lock
// guards it.
void EmbeddedBackend::setOwnerAccountCheck(OwnerAccountCheck check)
{
    ownerAccountCheck_ = std::move(check);
}

void EmbeddedBackend::setRequester(Request& request, const Auth& auth) const
{
    request.uid = auth.uid;
    // A call that came over from another thread was resolved there and keeps that answer. One made
    // directly on the database thread may not have been, and then the check runs here.
    request.ownerAccount = auth.ownerAccount ? *auth.ownerAccount : resolve(auth).ownerAccount.value_or(false);
}

// Returns when the read is allowed and throws PermissionDenied when it is not. existing is the
// document as the caller read it, null when there is none; it is not read again.
void EmbeddedBackend::authorizeGet(const QString& path, const Auth& auth, const ValueMap* existing) const
{
    if (auth.privileged) return;
    if (!here()) {
        // Resolved before the switch, so the owner account check runs on the caller's thread and
        // the time is that of the call.
        const Auth resolved = resolve(auth);
        return thread_->call([&] { authorizeGet(path, resolved, existing); });
    }
    StoreReader(*this, store()).authorizeGet(path, auth, existing);
}

void StoreReader::authorizeGet(const QString& path, const Auth& auth, const ValueMap* existing) const
{
    if (auth.privileged) return;
    Request request;
    backend_.setRequester(request, auth);
    request.operation = Operation::Get;
    request.path = path;
    request.existing = existing;
    request.time = auth.at ? auth.at : std::optional<Timestamp>(backend_.serverNow());
    // No write is set on this view, so a rule that asks for the state after the request gets the
    // stored documents.
    const BackendDocumentView view(store_);
    request.documents = &view;
    if (!backend_.rules_.allows(request)) denied(Operation::Get, path);
}

// Null means that the store has to be asked, not that the document is missing: a missing document
// is a held entry without a document.
std::shared_ptr<const HeldDocuments::Held> EmbeddedBackend::heldGet(const QString& path, const Auth& auth,
                                                                   std::int64_t atLeast) const
{
    // With atLeast 12 and 11 announced, the held entry may predate commit 12. Once the counter
    // reaches 12 the paths that commit changed have been forgotten, because announceCommit does
    // that before it raises the counter.
    if (announcedThrough_.load() < atLeast) return nullptr;
    return answerHeld(held_, heldAnswers_, path, auth);
}

// Takes no version to compare with, unlike heldGet, so it gives up altogether when read stores are
// in use or other servers write to the store.
std::shared_ptr<const HeldDocuments::Held> EmbeddedBackend::clientHeldGet(const QString& path, const Auth& auth) const
{
    if (readStores_ || sharedStore_.load()) return nullptr;
    return answerHeld(clientHeld_, clientHeldAnswers_, path, auth);
}

// Applies the same rule as a read from the store, but with a view that knows this one document.
// Ends in one of three ways: the held entry, null when the store has to decide, or
// PermissionDenied.
std::shared_ptr<const HeldDocuments::Held> EmbeddedBackend::answerHeld(HeldDocuments& table, std::atomic<std::uint64_t>& answers,
                                                                      const QString& path, const Auth& auth) const
{
    std::shared_ptr<const HeldDocuments::Held> held = table.find(path);
    if (!held) return nullptr;
    if (auth.privileged) {
        answers.fetch_add(1, std::memory_order_relaxed);
        return held;
    }
    // held keeps the document alive while the rule looks at it through this plain pointer, even if
    // the table forgets the path meanwhile.
    const ValueMap* data = held->document ? held->document->data.get() : nullptr;
    Request request;
    setRequester(request, auth);
    request.operation = Operation::Get;
    request.path = path;
    request.existing = data;
    request.time = auth.at ? auth.at : std::optional<Timestamp>(serverNow());
    const HeldDocumentView view(path, data);
    request.documents = &view;
    bool allowed = false;
    try {
        allowed = rules_.allows(request);
    } catch (const HeldDocumentView::NeedsStore&) {
        // The rule reached for another document or a query; the caller goes to the store, where it
        // can be decided.
        return nullptr;
    }
    // Counted once the rule has decided, so a refusal counts as an answer too, while a read passed
    // on to the store does not.
    answers.fetch_add(1, std::memory_order_relaxed);
    if (!allowed) denied(Operation::Get, path);
    return held;
}

void EmbeddedBackend::authorizeList(const QueryDefinition& query, const Auth& auth) const
{
    if (auth.privileged) return;
    if (!here()) {
        const Auth resolved = resolve(auth);
        return thread_->call([&] { authorizeList(query, resolved); });
    }
    StoreReader(*this, store()).authorizeList(query, auth);
}

void EmbeddedBackend::authorizeCount(const QueryDefinition& query, const Auth& auth) const
{
    if (auth.privileged) return;
    if (!here()) {
        const Auth resolved = resolve(auth);
        return thread_->call([&] { authorizeCount(query, resolved); });
    }
    StoreReader(*this, store()).authorizeCount(query, auth);
}

void StoreReader::authorizeList(const QueryDefinition& query, const Auth& auth) const
{
    authorizeQuery(query, auth, false);
}

void StoreReader::authorizeCount(const QueryDefinition& query, const Auth& auth) const
{
    authorizeQuery(query, auth, true);
}

// Describes the query to the rules. documents is left for the caller to set, since the two users
// differ in it: authorizeQuery lets a rule read the store, listAllowedHere does not.
backend::rules::Request EmbeddedBackend::listRequest(const QueryDefinition& query, const Auth& auth, bool countOnly) const
{
    Request request;
    setRequester(request, auth);
    request.operation = Operation::List;
    request.path = query.collectionPath;
    request.collectionGroup = query.collectionGroup;
    request.queryEqualities = query.equalities();
    request.queryArrayContains = query.arrayContains();
    request.queryOrderBy = query.orderBy;
    // For a limitToLast query the rules see no limit at all.
    if (!query.limitToLast) request.queryLimit = query.limit;
    request.countOnly = countOnly;
    request.time = auth.at ? auth.at : std::optional<Timestamp>(serverNow());
    return request;
}

// Judges the query by what it asks for, such as its equalities, order and limit. The rows it would
// return are not handed to the rule.
void StoreReader::authorizeQuery(const QueryDefinition& query, const Auth& auth, bool countOnly) const
{
    if (auth.privileged) return;
    Request request = backend_.listRequest(query, auth, countOnly);
    const BackendDocumentView view(store_);
    request.documents = &view;
    if (!backend_.rules_.allows(request)) denied(Operation::List, query.isCollectionGroup() ? query.collectionGroup : query.collectionPath);
}

// True means allowed and a refusal throws. False is neither: the rule needs another document, so
// the caller has to ask again where the store can be read.
bool EmbeddedBackend::listAllowedHere(const QueryDefinition& query, const Auth& auth) const
{
    if (auth.privileged) return true;
    Request request = listRequest(query, auth, false);
    const StorelessDocumentView view;
    request.documents = &view;
    bool allowed = false;
    try {
        allowed = rules_.allows(request);
    } catch (const HeldDocumentView::NeedsStore&) {
        return false;
    }
    if (!allowed) denied(Operation::List, query.isCollectionGroup() ? query.collectionGroup : query.collectionPath);
    return true;
}

CommitResult EmbeddedBackend::commit(const std::vector<Write>& writes, const Auth& auth, const std::vector<ReadVersion>& expected)
{
    return commitWrites(writes, auth, expected, {}, nullptr);
}

// Names the commit with an id, so that sending it again after a lost answer can return the first
// one's version and time. This takes effect where the store's commits keep write ids; applied then
// tells a resend (false) from a first arrival (true).
CommitResult EmbeddedBackend::commitOnce(const std::vector<Write>& writes, const Auth& auth, const QString& writeId,
                                         bool* applied)
{
    return commitWrites(writes, auth, {}, writeId, applied);
}

// Validates, opens the commit, looks for a resend, checks the versions read, stages the writes,
// asks the rules, writes and finishes, in this order. An exception before finish destroys the open
// commit, and the store stays as it was.
CommitResult EmbeddedBackend::commitWrites(const std::vector<Write>& writes, const Auth& auth,
                                           const std::vector<ReadVersion>& expected, const QString& writeId, bool* applied)
{
    if (!here()) {
        const Auth resolved = resolve(auth);
        return thread_->call([&] { return commitWrites(writes, resolved, expected, writeId, applied); });
    }
    if (applied) *applied = true;
    if (writes.size() > kMaxWritesPerCommit)
        throw FirestoreException(ErrorCode::InvalidArgument,
                                 QStringLiteral("A commit holds at most %1 writes").arg(kMaxWritesPerCommit));
    // Paths and writes are checked before the commit is opened, so a malformed batch never holds
    // up the store.
    std::vector<QString> paths;
    paths.reserve(writes.size());
    for (const Write& write : writes) {
        paths.push_back(resource_path::requireDocumentPath(write.path));
        validateWrite(write);
    }

    CommitResult result;
    result.commitTime = auth.at ? *auth.at : serverNow();
    // The distinct paths the commit will read or write, for stores that fetch them along with its
    // start: writes to b, a and b with a read of c give a, b, c.
    std::vector<QString> touched = paths;
    for (const ReadVersion& read : expected) touched.push_back(read.path);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    // Write ids are looked up per sender. Privileged callers and those without a uid share the
    // empty one.
    const QString sender = auth.privileged ? QString() : auth.uid.value_or(QString());
    const std::unique_ptr<DocumentStore::Commit> commit = store().beginCommit({std::move(touched), sender, writeId});
    result.version = commit->version();
    // A resend of a commit already stored: nothing again (the unfinished commit leaves nothing).
    if (!writeId.isEmpty() && commit->keepsWriteIds()) {
        if (const std::optional<StoredCommit> earlier = commit->commitOfWriteId(sender, writeId)) {
            if (applied) *applied = false;
            CommitResult answer;
            answer.version = earlier->version;
            answer.commitTime = earlier->commitTime;
            return answer;
        }
        // Goes into the open commit, so the id is kept only if the commit is: after a refusal the
        // client may send the same id again.
        commit->recordWriteId(sender, writeId, result.commitTime);
    }
    // Checked inside the open commit, so no other commit can slip in between this check and the
    // writes. A version of 0 expects the document not to exist, since commits count from 1: one
    // read at version 5 and now at 7 aborts the transaction.
    for (const ReadVersion& read : expected) {
        const auto current = store().get(read.path);
        if ((current ? current->version : 0) != read.version)
            throw FirestoreException(ErrorCode::Aborted,
                                     QStringLiteral("The document %1 changed after the transaction read it").arg(read.path));
    }

    // One path over the whole batch: before is the stored document and does not change, current
    // follows each write.
    struct Entry {
        std::optional<StoredDocument> before;
        std::optional<StoredDocument> current;
    };
    // One write as applied on top of the batch's earlier writes.
    struct Staged {
        QString path;
        Operation operation = Operation::Create;
        std::shared_ptr<const ValueMap> base;   // the document before this write; null: none
        std::optional<StoredDocument> document;  // after it; none: deleted
    };
    QHash<QString, Entry> working;
    // The paths in the order of their first write, which the hash does not keep; the result lists
    // them this way.
    std::vector<QString> order;
    std::vector<Staged> staged;
    staged.reserve(writes.size());
    BackendDocumentView view(store());
    const ApplyContext context{result.commitTime, true, nullptr};
    // Plays the writes in memory, each on top of the earlier ones. Creating a path and then
    // changing it gives a Create without a base and an Update whose base is the created document,
    // while the result reports a single creation.
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const QString& path = paths[i];
        auto found = working.find(path);
        if (found == working.end()) {
            auto stored = store().get(path);
            found = working.insert(path, Entry{stored, stored});
            order.push_back(path);
        }
        Entry& entry = *found;
        Staged step;
        step.path = path;
        step.base = entry.current ? entry.current->data : nullptr;
        // No value after the write means that it deletes the document.
        std::optional<ValueMap> after = applyWrite(step.base.get(), writes[i], context);
        step.operation = after ? (entry.current ? Operation::Update : Operation::Create) : Operation::Delete;
        if (after) {
            StoredDocument document;
            document.path = path;
            document.data = std::make_shared<const ValueMap>(std::move(*after));
            // A document deleted earlier in the batch has no current state, so writing it again
            // makes a new one with a new creation time.
            document.createTime = entry.current ? entry.current->createTime : result.commitTime;
            document.updateTime = result.commitTime;
            document.version = result.version;
            entry.current = document;
            step.document = std::move(document);
        } else {
            entry.current.reset();
        }
        // Kept in step with each write, so that after the loop the view shows what the whole batch
        // leaves behind.
        view.setAfter(path, entry.current ? entry.current->data : nullptr);
        staged.push_back(std::move(step));
    }

    // Every write is checked against the batch's final result, so a rule may demand companions.
    if (!auth.privileged) {
        for (const Staged& step : staged) {
            Request request;
            setRequester(request, auth);
            request.path = step.path;
            request.operation = step.operation;
            // The base is the state just before this write, which may come from an earlier write
            // of the batch and not from the store. The view's before() still shows the stored one.
            request.existing = step.base.get();
            request.incoming = step.document ? step.document->data.get() : nullptr;
            request.time = result.commitTime;
            request.documents = &view;
            if (!rules_.allows(request)) denied(request.operation, step.path);
        }
    }

    // Nothing is put before every write passed, so the rules' reads see the store as it stood.
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (staged[i].document) {
            commit->put(*staged[i].document);
        } else if (staged[i].base) {
            // Deleting a document that does not exist has no base and writes nothing.
            commit->remove(staged[i].path);
        }
        // Runs after each staged write and before finish, so an exception from the probe abandons
        // the commit with part of its writes made.
        if (commitProbe_) commitProbe_(i);
    }

    for (const QString& path : order) {
        Entry& entry = working[path];
        // Created and deleted again within the batch: nothing changed for anyone outside, so it is
        // not reported.
        if (!entry.before && !entry.current) continue;
        result.writes.push_back(DocumentWrite{path, std::move(entry.before), std::move(entry.current)});
    }
    // Such a commit stores its jobs with itself, before finish, so that neither can be kept
    // without the other. Only writes that a trigger follows are recorded. Otherwise runTriggers
    // queues the jobs in this process after the announcement.
    const bool recordsJobs = commit->recordsJobs();
    if (recordsJobs) {
        for (const DocumentWrite& write : result.writes) {
            const bool followed = !triggersFor(write.path, write.before ? write.before->data : nullptr,
                                               write.after ? write.after->data : nullptr, result.commitTime)
                                       .empty();
            if (followed) commit->recordJob(write.path, write.before, write.after, result.commitTime);
        }
    }
    commit->finish();
    // Part of a backend job's transaction: announced, with the jobs it records, once that ends.
    if (!commit->isFinal()) return result;

    announceCommit(result);
    if (!recordsJobs) runTriggers(result);
    if (afterCommit_) afterCommit_(result);
    return result;
}

// Expects a finished commit. Held copies go first, then the observers hear of it, and last the
// counter that heldGet trusts moves on.
void EmbeddedBackend::announceCommit(const CommitResult& result)
{
    // Before anything can claim to follow the commit, so no held read answers what it changed.
    std::vector<QString> written;
    written.reserve(result.writes.size());
    for (const DocumentWrite& write : result.writes) written.push_back(write.path);
    held_.forget(written);
    clientHeld_.forget(written);
    // Only ever raised, so an announcement that comes late cannot take the counter back.
    if (result.version > announcedVersion_.load()) announcedVersion_ = result.version;
    // Copied under the lock and called without it, so an observer may add or remove observers
    // without blocking itself. One removed during the round can still be called for this commit.
    const auto observers = [this] {
        std::lock_guard lock(handlersMutex_);
        return observers_;
    }();
    for (const auto& [id, observer] : observers) observer(result);
    refreshAnnouncedThrough();
}

// A shared store says itself how far announcements have come; for any other store it is the last
// version announced here. The value only rises, since readers compare against it.
void EmbeddedBackend::refreshAnnouncedThrough()
{
    const std::optional<std::int64_t> shared = store_ ? store_->announcedThrough() : std::nullopt;
    const std::int64_t through = shared ? *shared : announcedVersion_.load();
    if (through > announcedThrough_.load()) announcedThrough_ = through;
}

// The hook runs after the observers, and after the jobs have been queued where this process runs
// them. It is skipped for a commit that is part of a larger transaction.
void EmbeddedBackend::setAfterCommit(std::function<void(const CommitResult&)> hook)
{
    afterCommit_ = std::move(hook);
}

// Returns the matching triggers in the order they were registered, each with an event of its own,
// since the parameters taken from the path depend on the pattern. The documents are shared between
// the events and not copied.
std::vector<EmbeddedBackend::MatchedTrigger> EmbeddedBackend::triggersFor(const QString& path,
                                                                          std::shared_ptr<const ValueMap> before,
                                                                          std::shared_ptr<const ValueMap> after,
                                                                          Timestamp commitTime) const
{
    const auto triggers = [this] {
        std::lock_guard lock(handlersMutex_);
        return triggers_;
    }();
    std::vector<MatchedTrigger> matched;
    for (const auto& [pattern, handler] : triggers) {
        TriggerEvent event;
        if (!backend::rules::matchPattern(pattern, path, &event.params)) continue;
        event.path = path;
        event.before = before;
        event.after = after;
        event.commitTime = commitTime;
        matched.push_back(MatchedTrigger{handler, std::move(event)});
    }
    return matched;
}

std::size_t EmbeddedBackend::addObserver(Observer observer)
{
    std::lock_guard lock(handlersMutex_);
    // Ids are not given out twice, so an id kept too long cannot remove someone else's observer.
    const std::size_t id = nextObserverId_++;
    observers_.emplace_back(id, std::move(observer));
    return id;
}

void EmbeddedBackend::removeObserver(std::size_t id)
{
    std::lock_guard lock(handlersMutex_);
    // An unknown id removes nothing, so removing twice does no harm.
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void EmbeddedBackend::onDocumentWritten(const QString& pattern, TriggerHandler handler)
{
    std::lock_guard lock(handlersMutex_);
    // triggers_ owns the handler. Jobs queued by runTriggers hold it weakly and look it up again
    // when their turn comes.
    triggers_.emplace_back(pattern, std::make_shared<const TriggerHandler>(std::move(handler)));
}

void EmbeddedBackend::setCommitProbe(std::function<void(std::size_t)> probe)
{
    commitProbe_ = std::move(probe);
}

// Jobs are queued write by write, and for each write in the order of registration. A commit made
// by a job comes through here as well and may queue more, so a handler that writes a path it
// follows has to stop by itself.
void EmbeddedBackend::runTriggers(const CommitResult& result)
{
    for (const DocumentWrite& write : result.writes) {
        for (MatchedTrigger& matched : triggersFor(write.path, write.before ? write.before->data : nullptr,
                                                   write.after ? write.after->data : nullptr, result.commitTime)) {
            // Queued behind the commit, so jobs run after it has been answered, as the hosted
            // backend runs them; here, on the database thread, their reads and commits are direct.
            thread_->post([this, alive = std::weak_ptr<bool>(alive_),
                           job = std::weak_ptr<const TriggerHandler>(matched.handler), event = std::move(matched.event)] {
                if (alive.expired()) return;
                // Keeps the handler alive while it runs; if it is already gone, the job is
                // dropped.
                const std::shared_ptr<const TriggerHandler> run = job.lock();
                if (!run) return;
                try {
                    (*run)(*this, event);
                } catch (const std::exception& e) {
                    // The commit that caused the job stands; the failure is logged, the job is not
                    // queued again and the jobs behind it still run.
                    qCWarning(lcFirestore).noquote() << "backend job for" << event.path << "failed:" << e.what();
                }
            });
        }
    }
}

}  // namespace vrex::firestore::embedded
