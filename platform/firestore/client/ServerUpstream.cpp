#include "platform/firestore/client/ServerUpstream.h"

#include "platform/async/Completer.h"
#include "platform/async/Timeout.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/client/CacheUpdates.h"
#include "platform/firestore/client/KeptWrites.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>

#include <optional>
#include <type_traits>

#include <map>

Q_LOGGING_CATEGORY(lcUpstream, "vrex.firestore.client")

namespace vrex::firestore::client {

using embedded::EmbeddedBackend;
using embedded::FollowTarget;
using embedded::KeptBatch;

namespace {

struct UpstreamFollow {
    std::uint64_t id = 0;
    FollowTarget target;
    embedded::Upstream::Follower follower;
    StreamSubscription subscription;
    // What the server sent since the last message was settled.
    std::vector<ServerState> arrived;
    std::vector<QString> leftSinceSettled;
    QSet<QString> serverPaths;
    // A query's last result as the server sent it: path → version.
    QHash<QString, std::int64_t> shown;
    // After a (re)connect the cache's own answer is checked against the server's once.
    bool reconcile = true;
    bool synced = false;
    // Refused once: listened to again after a fresh token; a second refusal ends it.
    bool refusedOnce = false;
    bool awaitingToken = false;
};

bool upstreamMayBeLapsedToken(ErrorCode code)
{
    return code == ErrorCode::PermissionDenied || code == ErrorCode::Unauthenticated;
}

ServerState serverStateOf(const DocumentSnapshot& snapshot)
{
    return ServerState{snapshot.reference().path(), snapshot.rawData(), snapshot.storedVersion()};
}

// Errors a later try may not meet: the write is kept and sent again.
bool upstreamFaultPasses(ErrorCode code)
{
    switch (code) {
    case ErrorCode::Unavailable:
    case ErrorCode::DeadlineExceeded:
    case ErrorCode::ResourceExhausted:
    case ErrorCode::Aborted:
    case ErrorCode::Cancelled:
    case ErrorCode::Unauthenticated:
        return true;
    default:
        return false;
    }
}

// Made once: a read while offline meets it every time, and a copy costs less than the text's making.
FirestoreException upstreamOffline()
{
    static const FirestoreException offline(ErrorCode::Unavailable, QStringLiteral("The client is offline"));
    return offline;
}

}  // namespace

struct ServerUpstream::State : std::enable_shared_from_this<ServerUpstream::State> {
    std::shared_ptr<remote::RemoteEngine> remote;
    std::shared_ptr<EmbeddedBackend> cache;
    std::shared_ptr<KeptWrites> kept;
    std::vector<KeptBatch> keptAtStart;
    std::size_t observerId = 0;
    int linkObserverId = 0;
    bool networkEnabled = true;
    bool wasReady = false;
    std::function<void()> wake;
    std::function<void()> tokenLapsed;
    std::function<std::optional<QString>()> expectedUid;
    embedded::Upstream::Arrivals arrivals;
    // Reads waiting for the connection to be made or to speak for the user (a token just sent).
    std::vector<Completer<void>> userWaiters;
    // Writes refused once, sent again after a fresh token.
    QSet<QString> writesRefusedOnce;
    std::map<std::uint64_t, std::shared_ptr<UpstreamFollow>> follows;
    std::uint64_t nextFollow = 1;
    clock::TimerHandle retryTimer;
    std::chrono::milliseconds retryFirst{1'000};
    std::chrono::milliseconds retryMost{30'000};
    std::chrono::milliseconds retryNext{1'000};

    // The connection speaks for the user the engine shows the documents for.
    bool speaksForTheUser() const
    {
        return remote->sessionUidKnown() && (!expectedUid || remote->sessionUid() == expectedUid());
    }
    bool connected() const { return networkEnabled && remote->isReady() && speaksForTheUser(); }
    bool awaitsUser() const { return networkEnabled && remote->isReady() && !speaksForTheUser(); }
    // A connection is being made (the app's first, or the next after a drop): whether the server
    // answers is not known yet. Between attempts the link is offline, and reads do not wait.
    bool attemptUnderWay() const
    {
        return networkEnabled && !remote->isReady() && remote->connectionState() == ConnectionState::connecting;
    }
    // A read asked now would be answered by the server in a moment.
    bool serverAnswersSoon() const { return awaitsUser() || attemptUnderWay(); }

    // Connected, but the token of a new sign-in (or a renewed one) may still be on its way; or
    // the connection is still being made (a page opened as the app starts): a read waits a moment
    // for the server rather than asking as someone else or answering a cache that may hold none of
    // what the server has.
    QCoro::Task<void> settleUser()
    {
        const std::weak_ptr<State> weak = weak_from_this();
        // At most this long in all: a token or a connection that does not come leaves the read to the cache.
        const std::int64_t until = clock::Clock::current().monotonicMs() + 5'000;
        for (;;) {
            Completer<void> changed;
            {
                const auto self = weak.lock();
                if (!self || !self->serverAnswersSoon()) co_return;
                self->userWaiters.push_back(changed);
            }
            const std::int64_t left = until - clock::Clock::current().monotonicMs();
            if (left <= 0) co_return;
            try {
                co_await withTimeout(changed.future(), std::chrono::milliseconds(left));
            } catch (const TimeoutError&) {
                co_return;
            }
        }
    }

    void wakeReads()
    {
        for (const Completer<void>& waiter : std::exchange(userWaiters, {})) waiter.complete();
    }

    void onRemoteState()
    {
        const bool ready = remote->isReady();
        if (wasReady && !ready) {
            // The cache may fall behind from now on: listeners show it as from the cache.
            for (auto& [id, follow] : follows) {
                follow->reconcile = true;
                if (std::exchange(follow->synced, false) && follow->follower.unsynced) follow->follower.unsynced();
            }
        }
        wasReady = ready;
        wakeReads();
        if (ready) retryNext = retryFirst;
        if (ready && speaksForTheUser()) {
            for (auto& [id, follow] : follows) {
                if (std::exchange(follow->awaitingToken, false)) subscribe(follow);
            }
        }
        if (ready && wake) wake();
    }

    // The server refused: once, the token may be what lapsed; twice, it is the rules.
    void refused(const std::shared_ptr<UpstreamFollow>& follow, std::exception_ptr error)
    {
        ErrorCode code = ErrorCode::Unknown;
        try {
            std::rethrow_exception(error);
        } catch (const FirestoreException& e) {
            code = e.code();
        } catch (...) {
        }
        // A connection that does not speak for the user yet (its token is on the way) is not
        // the rules' word for them: listened to again once it does.
        if (upstreamMayBeLapsedToken(code) && !speaksForTheUser()) {
            follow->subscription.cancel();
            follow->shown.clear();
            follow->reconcile = true;
            follow->awaitingToken = true;
            if (std::exchange(follow->synced, false) && follow->follower.unsynced) follow->follower.unsynced();
            return;
        }
        // Signed out (as far as this side knows), a refusal is the rules' word.
        const bool signedIn = remote->sessionUid().has_value();
        if (!signedIn || !upstreamMayBeLapsedToken(code) || std::exchange(follow->refusedOnce, true)) {
            follows.erase(follow->id);
            if (follow->follower.failed) follow->follower.failed(error);
            return;
        }
        follow->subscription.cancel();
        follow->shown.clear();
        follow->reconcile = true;
        if (std::exchange(follow->synced, false) && follow->follower.unsynced) follow->follower.unsynced();
        if (tokenLapsed) {
            follow->awaitingToken = true;
            tokenLapsed();
        } else {
            subscribe(follow);
        }
    }

    void subscribe(const std::shared_ptr<UpstreamFollow>& follow);

    void retryLater()
    {
        const std::weak_ptr<State> weak = weak_from_this();
        retryTimer = clock::Clock::current().singleShot(retryNext, [weak] {
            if (const auto s = weak.lock(); s && s->wake) s->wake();
        });
        retryNext = std::min(retryNext * 2, retryMost);
    }
};

namespace {

// Work on the cache's thread nobody waits on at once (a write's keep, its write already on its way;
// a store behind what the listeners showed already): the event loop does not hold its next turn
// back for it before sleeping, and hears of its end in a later turn.
template <typename Job, typename R = std::invoke_result_t<Job&, EmbeddedBackend&>>
QCoro::Task<R> upstreamInBackground(std::shared_ptr<EmbeddedBackend> cache, Job job)
{
    Completer<R> done;
    cache->handOver([job = std::move(job), done](EmbeddedBackend& backend) mutable {
        std::exception_ptr error;
        std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> value;
        try {
            if constexpr (std::is_void_v<R>) {
                job(backend);
                value = true;
            } else {
                value.emplace(job(backend));
            }
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [done, error, value = std::move(value)]() mutable {
                if (error) done.completeError(error);
                else if constexpr (std::is_void_v<R>) done.complete();
                else done.complete(std::move(*value));
            },
            Qt::QueuedConnection);
    });
    QCoro::Task<R> finished = done.future();
    if constexpr (std::is_void_v<R>) {
        co_await std::move(finished);
    } else {
        R result = co_await std::move(finished);
        co_return result;
    }
}

}  // namespace

namespace {

// The server's word on documents the cache should not go on showing: each read again, stored
// as the server answers (missing when it is gone or no longer readable).
QCoro::Task<void> upstreamResolve(std::shared_ptr<ServerUpstream::State> state, std::vector<QString> paths)
{
    if (paths.empty()) co_return;
    std::vector<QCoro::Task<DocumentSnapshot>> reads;
    reads.reserve(paths.size());
    for (const QString& path : paths) reads.push_back(state->remote->getDocument(path, Source::Server));
    std::vector<ServerState> states;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        try {
            states.push_back(serverStateOf(co_await std::move(reads[i])));
        } catch (const FirestoreException& e) {
            if (e.code() == ErrorCode::PermissionDenied || e.code() == ErrorCode::NotFound)
                states.push_back(ServerState{paths[i], nullptr, 0});
            // Otherwise the connection went: the next sync asks again.
        }
    }
    auto store = [states = std::move(states)](EmbeddedBackend& cache) { storeServerStates(cache, states); };
    co_await state->cache->run(std::move(store));
}

// A listener's messages so far, into the cache; then it shows the server's result.
QCoro::Task<void> upstreamSettle(std::weak_ptr<ServerUpstream::State> weak, std::uint64_t id)
{
    auto state = weak.lock();
    if (!state) co_return;
    const auto found = state->follows.find(id);
    if (found == state->follows.end()) co_return;
    const std::shared_ptr<UpstreamFollow> follow = found->second;
    std::vector<ServerState> arrived = std::exchange(follow->arrived, {});
    std::vector<QString> left = std::exchange(follow->leftSinceSettled, {});
    // A synced listener sees the server's states now; the cache stores them after (a cache: what
    // a failed store loses, the server sends again). The first answer (and the first after a
    // reconnect) waits for the store, so it comes as the server's in one snapshot.
    std::uint64_t arrival = 0;
    if (!arrived.empty() && follow->synced && state->arrivals.arrived) {
        embedded::ArrivedStates shown;
        shown.states.reserve(arrived.size());
        for (const ServerState& server : arrived) {
            std::optional<embedded::StoredDocument> document;
            if (server.data) document = embedded::StoredDocument{server.path, server.data, {}, {}, server.version};
            shown.states.emplace_back(server.path, std::move(document));
        }
        arrival = state->arrivals.arrived(std::move(shown));
    }
    std::optional<QueryDefinition> reconcileQuery;
    if (std::exchange(follow->reconcile, false) && follow->target.query) reconcileQuery = follow->target.query;
    QSet<QString> serverPaths = reconcileQuery ? follow->serverPaths : QSet<QString>();
    auto job = [arrived = std::move(arrived), left = std::move(left), reconcileQuery,
                serverPaths = std::move(serverPaths)](EmbeddedBackend& cache) {
        storeServerStates(cache, arrived);
        std::vector<QString> stale = left;
        if (reconcileQuery) {
            for (QString& path : pathsTheServerLeftOut(cache, *reconcileQuery, serverPaths)) stale.push_back(std::move(path));
        }
        return stale;
    };
    const std::shared_ptr<EmbeddedBackend> cache = state->cache;
    std::vector<QString> stale;
    std::exception_ptr failure;
    try {
        if (arrival) {
            stale = co_await upstreamInBackground(cache, std::move(job));
        } else {
            stale = co_await cache->run(std::move(job));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (arrival) {
        state.reset();
        state = weak.lock();
        if (!state) co_return;
        if (state->arrivals.stored) state->arrivals.stored(arrival);
    }
    if (failure) std::rethrow_exception(failure);
    if (!stale.empty()) co_await upstreamResolve(state, std::move(stale));
    state.reset();
    state = weak.lock();
    if (!state || !state->follows.contains(id) || !state->remote->isReady()) co_return;
    follow->synced = true;
    follow->refusedOnce = false;
    if (follow->follower.synced) follow->follower.synced();
}

}  // namespace

ServerUpstream::ServerUpstream(std::shared_ptr<remote::RemoteEngine> remote, std::shared_ptr<EmbeddedBackend> cache,
                               std::shared_ptr<KeptWrites> kept, std::vector<KeptBatch> keptAtStart)
    : state_(std::make_shared<State>())
{
    state_->remote = std::move(remote);
    state_->cache = std::move(cache);
    state_->kept = std::move(kept);
    state_->keptAtStart = std::move(keptAtStart);
    state_->wasReady = state_->remote->isReady();
    const std::weak_ptr<State> weak = state_;
    state_->observerId = state_->remote->addStateObserver([weak] {
        if (const auto s = weak.lock()) s->onRemoteState();
    });
    // An attempt that fails never made the connection ready: the reads waiting on it learn so here.
    state_->linkObserverId = state_->remote->addConnectionObserver([weak](ConnectionState) {
        if (const auto s = weak.lock()) s->wakeReads();
    });
}

ServerUpstream::~ServerUpstream()
{
    state_->remote->removeStateObserver(state_->observerId);
    state_->remote->removeConnectionObserver(state_->linkObserverId);
    state_->retryTimer.cancel();
    state_->follows.clear();
}

std::uint64_t ServerUpstream::follow(FollowTarget target, Follower follower)
{
    auto follow = std::make_shared<UpstreamFollow>();
    follow->id = state_->nextFollow++;
    follow->target = std::move(target);
    follow->follower = std::move(follower);
    state_->follows.emplace(follow->id, follow);
    state_->subscribe(follow);
    return follow->id;
}

void ServerUpstream::State::subscribe(const std::shared_ptr<UpstreamFollow>& follow)
{
    const std::uint64_t id = follow->id;
    const std::weak_ptr<State> weak = weak_from_this();
    const std::weak_ptr<UpstreamFollow> weakFollow = follow;
    auto current = [weak, id] { upstreamSettle(weak, id); };
    auto onError = [weak, weakFollow](std::exception_ptr error) {
        const auto s = weak.lock();
        const auto f = weakFollow.lock();
        if (s && f && s->follows.contains(f->id)) s->refused(f, error);
    };
    if (follow->target.query) {
        follow->subscription = remote->followQuery(*follow->target.query, current).listen(
            [weakFollow](const QuerySnapshot& snapshot) {
                const auto f = weakFollow.lock();
                if (!f) return;
                QHash<QString, std::int64_t> now;
                now.reserve(static_cast<qsizetype>(snapshot.docs().size()));
                for (const DocumentSnapshot& document : snapshot.docs()) {
                    const QString path = document.reference().path();
                    const std::int64_t version = document.storedVersion();
                    now.insert(path, version);
                    const auto was = f->shown.constFind(path);
                    if (was == f->shown.constEnd() || *was != version || version == 0) f->arrived.push_back(serverStateOf(document));
                }
                for (auto it = f->shown.constBegin(); it != f->shown.constEnd(); ++it) {
                    if (!now.contains(it.key())) f->leftSinceSettled.push_back(it.key());
                }
                f->serverPaths = QSet<QString>(now.keyBegin(), now.keyEnd());
                f->shown = std::move(now);
            },
            onError);
    } else {
        follow->subscription = remote->followDocument(follow->target.path, current).listen(
            [weakFollow](const DocumentSnapshot& snapshot) {
                if (const auto f = weakFollow.lock()) f->arrived.push_back(serverStateOf(snapshot));
            },
            onError);
    }
}

void ServerUpstream::unfollow(std::uint64_t id)
{
    state_->follows.erase(id);
}

namespace {

QCoro::Task<void> upstreamFetchDocument(std::shared_ptr<ServerUpstream::State> state, QString path)
{
    DocumentSnapshot snapshot;
    try {
        snapshot = co_await state->remote->getDocument(path, Source::Server);
    } catch (const FirestoreException& e) {
        // A server that does not answer is as good as none: the read falls back to the cache.
        if (e.code() == ErrorCode::DeadlineExceeded) throw upstreamOffline();
        throw;
    }
    auto store = [read = serverStateOf(snapshot)](EmbeddedBackend& cache) { storeServerStates(cache, {read}); };
    co_await state->cache->run(std::move(store));
}

QCoro::Task<void> upstreamFetchQuery(std::shared_ptr<ServerUpstream::State> state, QueryDefinition query)
{
    QuerySnapshot snapshot;
    try {
        snapshot = co_await state->remote->getQuery(query, Source::Server);
    } catch (const FirestoreException& e) {
        if (e.code() == ErrorCode::DeadlineExceeded) throw upstreamOffline();
        throw;
    }
    std::vector<ServerState> states;
    QSet<QString> paths;
    states.reserve(snapshot.docs().size());
    for (const DocumentSnapshot& document : snapshot.docs()) {
        states.push_back(serverStateOf(document));
        paths.insert(states.back().path);
    }
    auto job = [states = std::move(states), paths = std::move(paths), query](EmbeddedBackend& cache) {
        storeServerStates(cache, states);
        return pathsTheServerLeftOut(cache, query, paths);
    };
    std::vector<QString> stale = co_await state->cache->run(std::move(job));
    co_await upstreamResolve(state, std::move(stale));
}

}  // namespace

// Without a connection these fail before any coroutine starts (as count does): a read while
// offline then costs one exception, not a coroutine's frame and the exception thrown twice.
namespace {

QCoro::Task<void> upstreamFetchDocumentForUser(std::shared_ptr<ServerUpstream::State> state, QString path)
{
    co_await state->settleUser();
    if (!state->connected()) throw upstreamOffline();
    co_await upstreamFetchDocument(state, std::move(path));
}

QCoro::Task<void> upstreamFetchQueryForUser(std::shared_ptr<ServerUpstream::State> state, QueryDefinition query)
{
    co_await state->settleUser();
    if (!state->connected()) throw upstreamOffline();
    co_await upstreamFetchQuery(state, std::move(query));
}

QCoro::Task<std::int64_t> upstreamCountForUser(std::shared_ptr<ServerUpstream::State> state, QueryDefinition query)
{
    co_await state->settleUser();
    if (!state->connected()) throw upstreamOffline();
    const std::int64_t counted = co_await state->remote->count(std::move(query));
    co_return counted;
}

}  // namespace

QCoro::Task<void> ServerUpstream::fetchDocument(QString path)
{
    if (state_->serverAnswersSoon()) return upstreamFetchDocumentForUser(state_, std::move(path));
    if (!state_->connected()) throw upstreamOffline();
    return upstreamFetchDocument(state_, std::move(path));
}

QCoro::Task<void> ServerUpstream::fetchQuery(QueryDefinition query)
{
    if (state_->serverAnswersSoon()) return upstreamFetchQueryForUser(state_, std::move(query));
    if (!state_->connected()) throw upstreamOffline();
    return upstreamFetchQuery(state_, std::move(query));
}

QCoro::Task<std::int64_t> ServerUpstream::count(QueryDefinition query)
{
    if (state_->serverAnswersSoon()) return upstreamCountForUser(state_, std::move(query));
    if (!state_->connected()) throw upstreamOffline();
    return state_->remote->count(std::move(query));
}

std::unique_ptr<TransactionContext> ServerUpstream::beginTransaction()
{
    return state_->remote->beginTransaction();
}

std::vector<KeptBatch> ServerUpstream::keptBatches()
{
    return std::exchange(state_->keptAtStart, {});
}


QCoro::Task<void> ServerUpstream::keep(KeptBatch batch)
{
    auto add = [kept = state_->kept, batch = std::move(batch)](EmbeddedBackend&) {
        try {
            kept->add(batch);
        } catch (const FirestoreException& e) {
            qCWarning(lcUpstream) << "a write could not be kept on this device:" << e.what();
            if (e.code() == ErrorCode::ResourceExhausted)
                throw FirestoreException(ErrorCode::ResourceExhausted,
                                         QStringLiteral("The change could not be saved on this device: its disk is full"));
            throw;
        }
    };
    return upstreamInBackground(state_->cache, std::move(add));
}

void ServerUpstream::discard(QString writeId)
{
    state_->cache->handOver([kept = state_->kept, writeId](EmbeddedBackend&) { kept->remove(writeId); });
}

QCoro::Task<bool> ServerUpstream::send(KeptBatch batch)
{
    auto state = state_;
    // Handed to the connection before its keep is on disk (the engine keeps it in the same turn):
    // nothing here waits on the database thread before the server has it.
    if (!state->connected() || !state->remote->sessionUidKnown() || state->remote->sessionUid() != batch.uid) {
        // Kept until a connection takes it: the engine looks for the server sooner meanwhile.
        if (state->networkEnabled && !state->remote->isReady()) state->remote->noteQueuedWrites();
        co_return false;
    }
    remote::RemoteEngine::CommitAck ack;
    std::exception_ptr refusal;
    try {
        ack = co_await state->remote->commitOnce(batch.writes, batch.writeId);
    } catch (const FirestoreException& e) {
        if (upstreamFaultPasses(e.code())) {
            // Sent again under the same id: the server applies it once.
            if (e.code() != ErrorCode::Unavailable) state->retryLater();
            else state->remote->noteQueuedWrites();
            co_return false;
        }
        if (state->tokenLapsed && batch.uid && upstreamMayBeLapsedToken(e.code())
            && !state->writesRefusedOnce.contains(batch.writeId)) {
            // Perhaps the token lapsed: once more with a fresh one before the write is dropped.
            state->writesRefusedOnce.insert(batch.writeId);
            state->tokenLapsed();
            co_return false;
        }
        refusal = std::current_exception();
    }
    state->writesRefusedOnce.remove(batch.writeId);
    if (refusal) {
        auto forget = [kept = state->kept, id = batch.writeId](EmbeddedBackend&) { kept->remove(id); };
        co_await state->cache->run(std::move(forget));
        std::rethrow_exception(refusal);
    }
    auto settle = [batch, ack](EmbeddedBackend& cache) {
        if (ack.commitTime) applyCommittedBatch(cache, batch.writes, *ack.commitTime, ack.version);
    };
    co_await state->cache->run(std::move(settle));
    // The kept copy goes in the background after it: its flush holds nothing up, and one a kill
    // leaves behind is sent again at the next start and applied once by the server.
    state->cache->handOver([kept = state->kept, id = batch.writeId](EmbeddedBackend&) { kept->remove(id); });
    if (!ack.commitTime) {
        // A resend the server remembered answers without its time: ask for what it wrote.
        std::vector<QString> paths;
        for (const Write& write : batch.writes) {
            if (std::find(paths.begin(), paths.end(), write.path) == paths.end()) paths.push_back(write.path);
        }
        co_await upstreamResolve(state, std::move(paths));
    }
    co_return true;
}

void ServerUpstream::setWake(std::function<void()> wake)
{
    state_->wake = std::move(wake);
}

void ServerUpstream::setNetworkEnabled(bool enabled)
{
    state_->networkEnabled = enabled;
    if (enabled) state_->remote->enableNetwork();
    else state_->remote->disableNetwork();
}

void ServerUpstream::setRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds most)
{
    state_->retryFirst = first;
    state_->retryMost = most;
    state_->retryNext = first;
}

void ServerUpstream::setTokenLapseHandler(std::function<void()> handler)
{
    state_->tokenLapsed = std::move(handler);
}

void ServerUpstream::setExpectedUser(std::function<std::optional<QString>()> uid)
{
    state_->expectedUid = std::move(uid);
}

void ServerUpstream::setArrivals(Arrivals arrivals)
{
    state_->arrivals = std::move(arrivals);
}

void ServerUpstream::followAllAgain()
{
    // What arrived for the last user went with the cache.
    if (state_->arrivals.forgetAll) state_->arrivals.forgetAll();
    const auto follows = state_->follows;
    for (const auto& [id, follow] : follows) {
        follow->subscription.cancel();
        follow->shown.clear();
        follow->arrived.clear();
        follow->leftSinceSettled.clear();
        follow->reconcile = true;
        follow->awaitingToken = false;
        if (std::exchange(follow->synced, false) && follow->follower.unsynced) follow->follower.unsynced();
        state_->subscribe(follow);
    }
}

}  // namespace vrex::firestore::client
