#include "server/session/ClientSession.h"

#include "platform/async/Timeout.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/firestore/wire/WireCodec.h"
#include "platform/firestore/wire/WireReader.h"
#include "platform/firestore/wire/WireWriter.h"
#include "server/log/ServerLog.h"
#include "server/session/SnapshotMessages.h"

#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <variant>

namespace vrex::server {

using firestore::DocumentSnapshot;
using firestore::ErrorCode;
using firestore::FirestoreException;
using firestore::QueryDefinition;
using firestore::QuerySnapshot;
using firestore::Source;
using firestore::TransactionContext;
using firestore::Write;
using firestore::embedded::EmbeddedBackend;
using firestore::embedded::EmbeddedEngine;
using firestore::wire::CloseCode;
namespace wire = firestore::wire;
namespace key = firestore::wire::key;
namespace op = firestore::wire::op;

namespace {

using SessionEvent = std::variant<QuerySnapshot, DocumentSnapshot, std::exception_ptr>;

struct SessionListener {
    std::int64_t listenId = 0;
    bool isQuery = false;
    QueryDefinition query;
    std::optional<std::int64_t> resume;
    bool sentFirst = false;
    bool cancelled = false;
    bool pumping = false;
    std::deque<SessionEvent> queue;
    StreamSubscription subscription;
    // The version of the last snapshot sent, and how a listener lost to an unreachable database
    // listens again: after a growing wait, resumed from that version, so the client keeps its copy
    // of what did not change (the database coming back is not the client's concern).
    std::int64_t lastVersion = 0;
    int lostListens = 0;
    std::function<void()> listenAgain;
    clock::TimerHandle retry;
};

// The wait before a listener lost to an unreachable database listens again: 250 ms, doubled up to 5 s.
std::chrono::milliseconds sessionRelistenDelay(int lostListens)
{
    return std::chrono::milliseconds(std::min<std::int64_t>(5000, std::int64_t{250} << std::min(lostListens, 5)));
}

bool sessionIsUnavailable(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FirestoreException& e) {
        return e.code() == ErrorCode::Unavailable;
    } catch (...) {
        return false;
    }
}

QCborValue sessionErrorOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FirestoreException& e) {
        return wire::encodeError(e.code(), e.message());
    } catch (const TimeoutError&) {
        return wire::encodeError(ErrorCode::DeadlineExceeded, QStringLiteral("the request took too long"));
    } catch (const std::exception& e) {
        ServerLog::instance().note(ServerEvent::databaseFailed, lcServerDatabase(), QtWarningMsg,
                                   QStringLiteral("a request failed: ") + logText(QString::fromUtf8(e.what())));
    } catch (...) {
        ServerLog::instance().note(ServerEvent::databaseFailed, lcServerDatabase(), QtWarningMsg,
                                   QStringLiteral("a request failed"));
    }
    return wire::encodeError(ErrorCode::Internal, QStringLiteral("internal error"));
}

// The query rebuilt through the client API's own builders, so the server refuses exactly what a
// client refuses before sending ("invalid-argument"), whoever built the message.
QueryDefinition sessionCheckedQuery(const std::shared_ptr<EmbeddedEngine>& engine, const QCborMap& m)
{
    const QueryDefinition sent = wire::decodeQuery(m.value(key::query));
    firestore::Query query = sent.isCollectionGroup() ? firestore::Firestore(engine).collectionGroup(sent.collectionGroup)
                                                      : firestore::CollectionReference(engine, sent.collectionPath);
    for (const firestore::Filter& f : sent.filters) query = query.where(f.field, f.op, f.value);
    for (const firestore::OrderBy& o : sent.orderBy) query = query.orderBy(o.field, o.descending);
    if (sent.limit) query = sent.limitToLast ? query.limitToLast(*sent.limit) : query.limit(*sent.limit);
    else if (sent.limitToLast) firestore::throwInvalidArgument(QStringLiteral("Invalid query. limitToLast() needs a limit"));
    QueryDefinition checked = query.definition();
    if (checked.limitToLast && checked.orderBy.empty())
        firestore::throwInvalidArgument(QStringLiteral("Invalid query. limitToLast() needs at least one orderBy() clause"));
    // Cursors as a client makes them from values or from a snapshot: a value for each of the
    // first orderings of the full order, a document reference where it is the document id.
    const std::vector<firestore::OrderBy> order = checked.fullOrder();
    for (const std::optional<firestore::Bound>* bound : {&sent.startAt, &sent.endAt}) {
        if (!*bound) continue;
        const firestore::ValueList& values = (*bound)->values;
        if (values.empty() || values.size() > order.size())
            firestore::throwInvalidArgument(QStringLiteral("Invalid query. A cursor holds one value for each ordering"));
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (values[i].isFieldValue())
                firestore::throwInvalidArgument(QStringLiteral("Invalid query. FieldValue instructions cannot be cursor values"));
            if (order[i].field.isDocumentId()) {
                const auto* reference = values[i].getIf<firestore::DocumentPathValue>();
                if (!reference || !checked.coversPath(firestore::resource_path::requireDocumentPath(reference->path)))
                    firestore::throwInvalidArgument(QStringLiteral("Invalid query. A document id cursor names a document of the query"));
            }
        }
    }
    checked.startAt = sent.startAt;
    checked.endAt = sent.endAt;
    return checked;
}

std::vector<Write> sessionCheckedWrites(const QCborMap& m, const QString& field)
{
    std::vector<Write> writes = wire::decodeWrites(m.value(field));
    if (writes.size() > firestore::kMaxWritesPerCommit)
        firestore::throwInvalidArgument(QStringLiteral("a commit holds at most 500 writes"));
    for (Write& w : writes) {
        w.path = firestore::resource_path::requireDocumentPath(w.path);
        firestore::validateWrite(w);
    }
    return writes;
}

// An answer written to bytes before (a document the server holds, with the bytes it was sent as).
struct SessionEncodedAnswer {
    QByteArray item;
};

}  // namespace

struct ClientSession::State {
    QPointer<ClientSession> owner;
    std::unique_ptr<QWebSocket> socket;
    std::shared_ptr<EmbeddedBackend> backend;
    std::shared_ptr<EmbeddedEngine> engine;
    SessionOptions options;
    std::shared_ptr<RecentWriteIds> writeIds;
    // Documents' data as they were written to the wire before (shared by the hub's sessions).
    std::shared_ptr<wire::WireDataCache> dataCache;
    std::shared_ptr<std::optional<QString>> uid = std::make_shared<std::optional<QString>>();
    std::optional<QString> token;  // the ID token the uid comes from, checked again as time passes
    bool helloDone = false;
    bool closed = false;
    std::optional<CloseCode> closedWith;
    std::map<std::int64_t, std::shared_ptr<SessionListener>> listeners;
    std::map<std::int64_t, std::shared_ptr<TransactionContext>> transactions;
    std::int64_t nextTransaction = 1;
    std::int64_t lastActivity = 0;
    clock::TimerHandle handshakeTimer;
    clock::TimerHandle idleTimer;
    // Commits waiting for every listener to have sent what it has.
    std::vector<Completer<void>> settleWaiters;
    std::uint64_t delivered = 0;  // snapshots the engine handed to listeners
    int inFlight = 0;             // requests being served
    std::uint64_t number = 0;     // names the session in the log
    // Whom the log names: the uid, or "signed out" (never the token).
    QString who() const { return uid->has_value() ? logText(**uid) : QStringLiteral("signed out"); }
    void logClosed(const QString& how)
    {
        ServerLog::instance().note(ServerEvent::connectionClosed, lcServerSessions(), QtInfoMsg,
                                   QStringLiteral("session %1 closed (%2): %3").arg(number).arg(who(), how));
    }
    // A request's failure: the rules' refusals and the database's failures are the log's.
    void logFailure(const FirestoreException& e)
    {
        if (e.code() == ErrorCode::PermissionDenied) {
            ServerLog::instance().note(ServerEvent::requestRefused, lcServerAccess(), QtInfoMsg,
                                       QStringLiteral("session %1 (%2): refused %3")
                                           .arg(number)
                                           .arg(who(), logText(refusedAccessOf(e.message()))));
        } else if (e.code() == ErrorCode::Unavailable || e.code() == ErrorCode::Internal ||
                   e.code() == ErrorCode::DataLoss) {
            ServerLog::instance().note(ServerEvent::databaseFailed, lcServerDatabase(), QtWarningMsg,
                                       QStringLiteral("session %1 (%2): %3")
                                           .arg(number)
                                           .arg(who(), logText(e.message())));
        }
    }
    // What was refused, with the rule that decided: the backend names the operation and path.
    QString refusedAccessOf(const QString& message) const
    {
        const qsizetype open = message.lastIndexOf(QLatin1Char('('));
        if (open < 0 || !message.endsWith(QLatin1Char(')'))) return message;
        const QString access = message.mid(open + 1, message.size() - open - 2);
        const QString path = access.section(QLatin1Char(' '), 1);
        const bool list = access.startsWith(QLatin1String("list "));
        const std::optional<QString> rule = options.ruleFor ? options.ruleFor(path, list) : std::nullopt;
        return access + QStringLiteral(" (rule %1)").arg(rule ? *rule : QStringLiteral("none: refused by default"));
    }

    bool listenersIdle() const
    {
        for (const auto& [id, listener] : listeners)
            if (listener->pumping || !listener->queue.empty()) return false;
        return true;
    }

    void wakeSettled()
    {
        if (!listenersIdle()) return;
        for (const Completer<void>& waiter : std::exchange(settleWaiters, {})) waiter.complete();
    }

    QString uidKey() const { return uid->value_or(QString()); }

    void send(const QCborMap& message)
    {
        if (closed) return;
        // Judged before this message joins the queue, so one large answer never cuts off a client
        // that reads; one that does not is cut off within a message of the bound.
        if (socket->bytesToWrite() > options.maxQueuedBytes) {
            end(CloseCode::SlowConsumer, QStringLiteral("the client does not read its messages"));
            return;
        }
        socket->sendBinaryMessage(wire::encodeFrame(message));
    }

    void flush()
    {
        if (!closed) socket->flush();
    }

    // A message written straight to bytes; the same bound as send().
    void sendFrame(const QByteArray& frame)
    {
        if (closed) return;
        if (socket->bytesToWrite() > options.maxQueuedBytes) {
            end(CloseCode::SlowConsumer, QStringLiteral("the client does not read its messages"));
            return;
        }
        socket->sendBinaryMessage(frame);
    }

    void reply(std::int64_t id, const QCborValue& ok)
    {
        QCborMap m;
        m.insert(key::re, qint64(id));
        m.insert(key::ok, ok);
        send(m);
    }

    void reply(std::int64_t id, const wire::WireDocument& document)
    {
        sendFrame(wire::encodeDocumentReplyFrame(id, document, dataCache.get()));
    }

    void reply(std::int64_t id, const SessionEncodedAnswer& answer)
    {
        sendFrame(wire::encodeEncodedReplyFrame(id, answer.item));
    }

    void reply(std::int64_t id, const std::vector<wire::WireDocument>& documents)
    {
        sendFrame(wire::encodeDocumentsReplyFrame(id, documents, dataCache.get()));
    }

    void replyError(std::int64_t id, const QCborValue& error)
    {
        QCborMap m;
        m.insert(key::re, qint64(id));
        m.insert(key::error, error);
        send(m);
    }

    void dropListeners()
    {
        for (auto& [id, listener] : listeners) {
            listener->cancelled = true;
            listener->subscription.cancel();
        }
        listeners.clear();
        transactions.clear();
        for (const Completer<void>& waiter : std::exchange(settleWaiters, {})) waiter.complete();
        handshakeTimer.cancel();
        idleTimer.cancel();
    }

    // Ends the session from this side.
    void end(CloseCode code, const QString& reason)
    {
        if (closed) return;
        closed = true;
        closedWith = code;
        logClosed(QStringLiteral("code %1, %2").arg(static_cast<int>(code)).arg(logText(reason)));
        dropListeners();
        // A close frame's reason holds at most 123 bytes.
        socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason.left(60));
        // Its close frame would wait behind everything it did not read.
        if (code == CloseCode::SlowConsumer) socket->abort();
        notifyEnded();
    }

    // The client went away.
    void lost()
    {
        if (closed) return;
        closed = true;
        logClosed(QStringLiteral("the client went away"));
        dropListeners();
        notifyEnded();
    }

    void notifyEnded()
    {
        if (const QPointer<ClientSession> o = owner) {
            QMetaObject::invokeMethod(o, [o] {
                if (o) Q_EMIT o->ended();
            }, Qt::QueuedConnection);
        }
    }
};

namespace {

using SessionState = ClientSession::State;

// Answers are CBOR trees, or documents written straight to the frame's bytes.
template <typename Answer>
QCoro::Task<> sessionServe(std::weak_ptr<SessionState> weak, std::int64_t id, QCoro::Task<Answer> work)
{
    if (const auto state = weak.lock()) ++state->inFlight;
    std::optional<Answer> ok;
    std::exception_ptr failure;
    try {
        ok = co_await std::move(work);
    } catch (...) {
        failure = std::current_exception();
    }
    const auto state = weak.lock();
    if (!state) co_return;
    --state->inFlight;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const FirestoreException& e) {
            state->logFailure(e);
        } catch (...) {
        }
        state->replyError(id, sessionErrorOf(failure));
    } else {
        ServerLog::instance().served(state->number);
        state->reply(id, *ok);
    }
    state->flush();
}

// As a query, a read is the store's document as it stands, access checked as the engine checks it,
// without the engine's snapshot: read beside the other reads, on the backend's read stores. What it
// found is held for the next reads of the path (EmbeddedBackend::heldGet), unless a commit touched
// the path after the read began.
QCoro::Task<SessionEncodedAnswer> sessionGet(std::shared_ptr<EmbeddedBackend> backend, firestore::embedded::Auth auth,
                                             QString path, std::shared_ptr<wire::WireDataCache> dataCache)
{
    const firestore::embedded::HeldDocuments::ReadTicket ticket = backend->heldDocuments().beforeRead();
    auto job = [path, auth](firestore::embedded::StoreReader& reader) {
        std::optional<firestore::embedded::StoredDocument> stored = reader.document(path);
        reader.authorizeGet(path, auth, stored ? stored->data.get() : nullptr);
        return stored;
    };
    std::optional<firestore::embedded::StoredDocument> stored = co_await backend->read(std::move(job));
    if (stored && !stored->data) stored.reset();
    wire::WireDocument document;
    document.path = path;
    if (stored) {
        document.version = stored->version;
        document.data = stored->data;
    }
    QByteArray item = wire::encodeDocumentBytes(document, dataCache.get());
    backend->heldDocuments().keep(ticket, path, std::move(stored), item);
    co_return SessionEncodedAnswer{std::move(item)};
}

// The session's engine never holds a write of its own (commits go straight to the backend), so a
// query's answer is the store's result as it stands: read as the engine reads it, access checked
// the same way, without building the engine's snapshots of thousands of documents first. Each
// document carries its stored version; with `resume`, those written at or before it go without
// their data, for the client's copies to stand in.
QCoro::Task<std::vector<wire::WireDocument>> sessionQuery(std::shared_ptr<EmbeddedBackend> backend,
                                                          firestore::embedded::Auth auth, QueryDefinition query,
                                                          std::optional<std::int64_t> resume)
{
    auto job = [query = std::move(query), auth](firestore::embedded::StoreReader& reader) {
        reader.authorizeList(query, auth);
        return reader.query(query);
    };
    std::vector<firestore::embedded::StoredDocument> rows = co_await backend->read(std::move(job));
    std::vector<wire::WireDocument> out;
    out.reserve(rows.size());
    for (auto& row : rows) {
        const bool kept = resume && row.version <= *resume;
        out.push_back(wire::WireDocument{std::move(row.path), row.version, kept ? nullptr : std::move(row.data), kept,
                                         false, {}});
    }
    co_return out;
}

QCoro::Task<QCborValue> sessionCount(std::shared_ptr<EmbeddedEngine> engine, QueryDefinition query)
{
    const std::int64_t n = co_await engine->count(std::move(query));
    co_return QCborValue(qint64(n));
}

// Lets the session's listeners catch up with a commit before its answer goes out, so a client that
// sees its write answered finds it in its listeners too. The engine starts its reads of a commit
// in the next turns and hands them to the database thread ahead of the empty job below; a read
// that leads to another (a limited window read again) lands ahead of the next cycle's. So cycles
// repeat until one passes in which no listener delivered anything.
QCoro::Task<> sessionSettle(std::weak_ptr<SessionState> weak, std::shared_ptr<EmbeddedBackend> backend)
{
    // Without listeners there is nothing a commit could make this session send first.
    if (const auto state = weak.lock(); !state || state->listeners.empty()) co_return;
    for (int cycle = 0; cycle < 8; ++cycle) {
        std::uint64_t deliveredBefore = 0;
        if (const auto state = weak.lock()) deliveredBefore = state->delivered;
        else co_return;
        for (int turn = 0; turn < 2; ++turn) {
            const Completer<void> nextTurn;
            QMetaObject::invokeMethod(QCoreApplication::instance(), [nextTurn] { nextTurn.complete(); }, Qt::QueuedConnection);
            co_await nextTurn.future();
        }
        auto nothing = [](EmbeddedBackend&) { return true; };
        co_await backend->run(std::move(nothing));
        // A listener's read on the backend's read stores ends apart from the database thread's jobs.
        std::shared_ptr<EmbeddedEngine> engine;
        if (const auto state = weak.lock()) engine = state->engine;
        else co_return;
        try {
            co_await engine->listenersRead();
        } catch (const BrokenPromise&) {
            co_return;
        }
        std::optional<Completer<void>> idle;
        if (const auto state = weak.lock(); state && !state->listenersIdle()) {
            idle.emplace();
            state->settleWaiters.push_back(*idle);
        }
        if (idle) co_await idle->future();
        const auto state = weak.lock();
        if (!state) co_return;
        if (cycle > 0 && state->delivered == deliveredBefore) co_return;
    }
}

// Commits straight to the backend, as the user the session speaks for: the backend checks the
// rules and is the only copy, so the session's engine never holds a write of its own (its
// listeners see the commit as every other client's do).
QCoro::Task<QCborValue> sessionCommitWrites(std::weak_ptr<SessionState> weak, std::shared_ptr<EmbeddedBackend> backend,
                                            firestore::embedded::Auth auth, std::vector<Write> writes, QString writeId)
{
    if (writes.empty()) co_return QCborValue(nullptr);
    // With a write id the store keeps, a commit resent after a restart or to another server
    // answers the first one's time and applies nothing.
    auto job = [writes = std::move(writes), auth, writeId](EmbeddedBackend& b) {
        bool applied = true;
        const firestore::embedded::CommitResult result = b.commitOnce(writes, auth, writeId, &applied);
        return std::make_pair(result.commitTime, result.version);
    };
    const auto [committed, version] = co_await backend->run(std::move(job));
    co_await sessionSettle(weak, backend);
    // The version lets a client's cache tell the commit's own documents from later ones.
    co_return QCborMap{{QStringLiteral("commitTime"), wire::encodeValue(committed)}, {QStringLiteral("version"), qint64(version)}};
}

QCoro::Task<QCborValue> sessionCommit(std::weak_ptr<SessionState> weak, std::shared_ptr<EmbeddedBackend> backend,
                                      firestore::embedded::Auth auth, std::shared_ptr<RecentWriteIds> ids,
                                      QString uidKey, QString writeId, std::vector<Write> writes)
{
    if (!writeId.isEmpty()) {
        if (const std::optional<Completer<void>> earlier = ids->find(uidKey, writeId)) {
            // A resend: answer as the first commit does, without applying anything again.
            co_await earlier->future();
            co_return QCborValue(nullptr);
        }
    }
    const Completer<void> outcome;
    if (!writeId.isEmpty()) ids->remember(uidKey, writeId, outcome);
    std::exception_ptr failure;
    QCborValue answer;
    try {
        answer = co_await sessionCommitWrites(weak, std::move(backend), std::move(auth), std::move(writes), writeId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!writeId.isEmpty()) ids->forget(uidKey, writeId);
        outcome.completeError(failure);
        std::rethrow_exception(failure);
    }
    outcome.complete();
    co_return answer;
}

QCoro::Task<wire::WireDocument> sessionTxGet(std::shared_ptr<TransactionContext> context, QString path)
{
    const DocumentSnapshot snapshot = co_await context->get(path);
    co_return wireDocumentOf(snapshot);
}

QCoro::Task<QCborValue> sessionTxCommit(std::weak_ptr<SessionState> weak, std::shared_ptr<EmbeddedBackend> backend,
                                        std::shared_ptr<TransactionContext> context, std::vector<Write> writes)
{
    co_await context->commit(std::move(writes));
    co_await sessionSettle(weak, backend);
    co_return QCborValue(nullptr);
}

// Sends a listener's snapshots in order, each with the stored versions of what it shows.
void sessionPumpListener(const std::weak_ptr<SessionState>& weak, const std::shared_ptr<SessionListener>& listener,
                         const std::shared_ptr<EmbeddedBackend>& backend)
{
    listener->pumping = true;
    while (!listener->queue.empty() && !listener->cancelled) {
        SessionEvent event = std::move(listener->queue.front());
        listener->queue.pop_front();
        if (auto* error = std::get_if<std::exception_ptr>(&event)) {
            const auto state = weak.lock();
            if (!state) break;
            try {
                std::rethrow_exception(*error);
            } catch (const FirestoreException& e) {
                state->logFailure(e);
            } catch (...) {
            }
            QCborMap body;
            body.insert(QStringLiteral("listen"), qint64(listener->listenId));
            body.insert(key::error, sessionErrorOf(*error));
            QCborMap m;
            m.insert(key::snapshot, body);
            listener->cancelled = true;
            if (const auto it = state->listeners.find(listener->listenId); it != state->listeners.end() && it->second == listener)
                state->listeners.erase(it);
            state->send(m);
            break;
        }
        const bool whole = !listener->sentFirst;
        const auto state = weak.lock();
        if (!state) break;
        const std::optional<std::int64_t> resume = whole ? listener->resume : std::nullopt;
        // The snapshot carries each document's stored version; the message claims the commits
        // announced by now, which a resumed listen only uses to leave out what the client holds.
        const std::int64_t version = backend->announcedVersion();
        const wire::WireSnapshot message =
            listener->isQuery ? queryMessage(listener->listenId, std::get<QuerySnapshot>(event), whole, resume, version)
                              : documentMessage(listener->listenId, std::get<DocumentSnapshot>(event), resume, version);
        listener->sentFirst = true;
        listener->lastVersion = message.version;
        listener->lostListens = 0;
        state->sendFrame(wire::encodeSnapshotFrame(message, state->dataCache.get()));
    }
    listener->pumping = false;
    if (const auto state = weak.lock()) state->wakeSettled();
}

void sessionDeliver(const std::weak_ptr<SessionState>& weak, const std::shared_ptr<SessionListener>& listener,
                    SessionEvent event)
{
    if (listener->cancelled) return;
    const auto state = weak.lock();
    if (!state) return;
    ++state->delivered;
    listener->queue.push_back(std::move(event));
    if (!listener->pumping) sessionPumpListener(weak, listener, state->backend);
}

void sessionListen(const std::shared_ptr<SessionState>& state, std::int64_t id, const QCborMap& m, bool isQuery)
{
    const std::int64_t listenId = wire::requireInteger(m, key::listen);
    const bool includeMetadata = wire::optionalBool(m, key::metadata);
    const std::optional<std::int64_t> resume = wire::optionalInteger(m, key::resume);
    if (state->listeners.contains(listenId))
        firestore::throwInvalidArgument(QStringLiteral("listen id %1 is in use").arg(listenId));
    if (static_cast<int>(state->listeners.size()) >= state->options.maxListeners)
        throw FirestoreException(ErrorCode::ResourceExhausted, QStringLiteral("too many listeners"));
    auto listener = std::make_shared<SessionListener>();
    listener->listenId = listenId;
    listener->isQuery = isQuery;
    listener->resume = resume;
    std::weak_ptr<SessionState> weak = state;
    std::weak_ptr<SessionListener> weakListener = listener;
    const auto onError = [weak, weakListener](std::exception_ptr e) {
        const auto l = weakListener.lock();
        if (!l || l->cancelled) return;
        if (!sessionIsUnavailable(e) || !l->listenAgain) return sessionDeliver(weak, l, e);
        l->retry = clock::Clock::current().singleShot(sessionRelistenDelay(l->lostListens++), [weakListener] {
            const auto again = weakListener.lock();
            if (!again || again->cancelled) return;
            // A whole snapshot next, without the data of what the client already holds.
            again->sentFirst = false;
            if (again->lastVersion > 0) again->resume = again->lastVersion;
            again->listenAgain();
        });
    };
    if (isQuery) {
        const QueryDefinition query = sessionCheckedQuery(state->engine, m);
        listener->query = query;
        state->listeners.emplace(listenId, listener);
        listener->listenAgain = [weak, weakListener, query, includeMetadata, onError] {
            const auto state = weak.lock();
            const auto l = weakListener.lock();
            if (!state || !l) return;
            l->subscription = state->engine->listenQuery(query, includeMetadata)
                                  .listen([weak, weakListener](const QuerySnapshot& s) {
                                      if (const auto l = weakListener.lock()) sessionDeliver(weak, l, s);
                                  }, onError);
        };
    } else {
        const QString path = firestore::resource_path::requireDocumentPath(wire::requireText(m, key::path));
        state->listeners.emplace(listenId, listener);
        listener->listenAgain = [weak, weakListener, path, includeMetadata, onError] {
            const auto state = weak.lock();
            const auto l = weakListener.lock();
            if (!state || !l) return;
            l->subscription = state->engine->listenDocument(path, includeMetadata)
                                  .listen([weak, weakListener](const DocumentSnapshot& s) {
                                      if (const auto l = weakListener.lock()) sessionDeliver(weak, l, s);
                                  }, onError);
        };
    }
    listener->listenAgain();
    state->reply(id, QCborValue(nullptr));
}

// Throws "unavailable", changing nothing, when the sign-in service cannot tell now.
std::optional<QString> sessionVerify(SessionState& state, const QCborMap& m, bool& refused)
{
    refused = false;
    const QCborValue token = m.value(key::token);
    if (token.isUndefined() || token.isNull()) {
        state.token.reset();
        return std::nullopt;
    }
    if (!token.isString()) throw wire::DecodeError(QStringLiteral("a token is a text"));
    std::optional<QString> uid;
    try {
        if (state.options.verifyIdToken) uid = state.options.verifyIdToken(token.toString());
    } catch (const std::exception&) {
        throw FirestoreException(ErrorCode::Unavailable, QStringLiteral("the sign-in service cannot tell who this is now"));
    }
    refused = !uid.has_value();
    if (uid) {
        state.token = token.toString();
    } else {
        state.token.reset();
    }
    return uid;
}

// Whether the session's token no longer speaks for anyone; false while that cannot be told.
bool sessionTokenLapsed(const SessionState& state)
{
    if (!state.token) return false;
    if (!state.options.verifyIdToken) return true;
    try {
        return !state.options.verifyIdToken(*state.token);
    } catch (const std::exception&) {
        return false;
    }
}

// Whom a hello or an auth makes the session speak for; a refused token is a refused sign-in.
void sessionLogWho(const SessionState& state, const std::optional<QString>& uid, bool refused)
{
    if (refused) {
        ServerLog::instance().note(ServerEvent::signInRefused, lcServerSessions(), QtInfoMsg,
                                   QStringLiteral("session %1: an ID token was refused").arg(state.number));
    } else {
        ServerLog::instance().note(ServerEvent::signedIn, lcServerSessions(), QtInfoMsg,
                                   QStringLiteral("session %1 speaks for %2")
                                       .arg(state.number)
                                       .arg(uid ? logText(*uid) : QStringLiteral("nobody (signed out)")));
    }
}

QCborValue sessionWho(const std::optional<QString>& uid)
{
    if (!uid) return QCborValue(nullptr);
    return QCborMap{{QStringLiteral("uid"), *uid}};
}

void sessionStartIdleWatch(const std::shared_ptr<SessionState>& state)
{
    const auto interval = std::max<std::chrono::milliseconds>(state->options.idleTimeout / 3, std::chrono::milliseconds(1));
    std::weak_ptr<SessionState> weak = state;
    state->idleTimer = clock::Clock::current().periodic(interval, [weak] {
        const auto s = weak.lock();
        if (!s || s->closed) return;
        if (clock::Clock::current().monotonicMs() - s->lastActivity >= s->options.idleTimeout.count()) {
            s->end(CloseCode::TimedOut, QStringLiteral("no sign of life"));
            return;
        }
        // A token that has expired (or been revoked) meanwhile no longer speaks for anyone: the
        // session signs out until the client sends a fresh one.
        if (sessionTokenLapsed(*s)) {
            s->token.reset();
            s->uid->reset();
            s->engine->authChanged();
        }
        s->socket->ping();
    });
}

// A get, its fields read as they are needed (in the order every request's checks take).
template <typename ReadPath, typename ReadAtLeast>
void sessionDispatchGet(const std::shared_ptr<SessionState>& state, std::int64_t id, ReadPath readPath, ReadAtLeast readAtLeast)
{
    try {
        if (!state->helloDone) throw FirestoreException(ErrorCode::FailedPrecondition, QStringLiteral("hello first"));
        if (state->inFlight >= state->options.maxRequestsInFlight)
            throw FirestoreException(ErrorCode::ResourceExhausted, QStringLiteral("too many requests at once"));
        const QString path = firestore::resource_path::requireDocumentPath(readPath());
        const firestore::embedded::Auth auth = state->backend->resolve(firestore::embedded::Auth::user(*state->uid));
        // A client that says which commits it knows of may be answered from what the server holds.
        if (const std::optional<std::int64_t> atLeast = readAtLeast()) {
            if (const auto held = state->backend->heldGet(path, auth, *atLeast)) {
                ServerLog::instance().served(state->number);
                state->sendFrame(wire::encodeEncodedReplyFrame(id, held->encoded));
                return;
            }
        }
        sessionServe(state, id, sessionGet(state->backend, auth, path, state->dataCache));
    } catch (const FirestoreException& e) {
        state->logFailure(e);
        state->replyError(id, wire::encodeError(e.code(), e.message()));
    }
}

// The most frequent request read in one pass from its bytes to values, with no CBOR tree: true
// when the frame is a get of the plain form (an integer id, a text path, an integer atLeast or
// none), which is then served. Anything else, a malformed frame too, is left to the whole
// reading, which tells its fault as it tells any other's; both readings take and refuse the same
// frames (the wire tests hold them to it).
bool sessionDispatchPlainGet(const std::shared_ptr<SessionState>& state, const QByteArray& frame)
{
    static const QByteArray getMarker = QByteArrayLiteral("\x62op\x63get");  // "op": "get"
    if (frame.size() > 4096 || !frame.contains(getMarker)) return false;
    firestore::ValueMap m;
    try {
        m = wire::decodeFrameValues(frame, wire::FrameLimits{.maxBytes = state->options.maxFrameBytes});
    } catch (const wire::DecodeError&) {
        return false;
    }
    const auto* id = m.value(key::id).getIf<std::int64_t>();
    const auto* name = m.value(key::op).getIf<QString>();
    const auto* path = m.value(key::path).getIf<QString>();
    const firestore::Value* atLeast = m.find(key::atLeast);
    if (!id || !name || *name != op::get || !path || (atLeast && !atLeast->getIf<std::int64_t>())) return false;
    sessionDispatchGet(
        state, *id, [path] { return *path; },
        [atLeast]() -> std::optional<std::int64_t> {
            if (!atLeast) return std::nullopt;
            return *atLeast->getIf<std::int64_t>();
        });
    return true;
}

void sessionDispatch(const std::shared_ptr<SessionState>& state, const QCborMap& m)
{
    const std::int64_t id = wire::requireInteger(m, key::id);
    const QString name = wire::requireText(m, key::op);
    std::weak_ptr<SessionState> weak = state;
    if (name == op::get) {
        sessionDispatchGet(
            state, id, [&m] { return wire::requireText(m, key::path); }, [&m] { return wire::optionalInteger(m, key::atLeast); });
        return;
    }
    try {
        if (name == op::hello) {
            if (state->helloDone) throw FirestoreException(ErrorCode::FailedPrecondition, QStringLiteral("hello was said"));
            if (wire::requireInteger(m, key::version) != wire::kProtocolVersion) {
                state->end(CloseCode::UnsupportedProtocol, QStringLiteral("this server speaks protocol 1"));
                return;
            }
            bool refused = false;
            const std::optional<QString> uid = sessionVerify(*state, m, refused);
            sessionLogWho(*state, uid, refused);
            if (refused) throw FirestoreException(ErrorCode::Unauthenticated, QStringLiteral("the ID token did not verify"));
            state->helloDone = true;
            state->handshakeTimer.cancel();
            sessionStartIdleWatch(state);
            *state->uid = uid;
            state->engine->authChanged();
            state->reply(id, sessionWho(uid));
            return;
        }
        if (!state->helloDone) throw FirestoreException(ErrorCode::FailedPrecondition, QStringLiteral("hello first"));
        if (state->inFlight >= state->options.maxRequestsInFlight)
            throw FirestoreException(ErrorCode::ResourceExhausted, QStringLiteral("too many requests at once"));
        if (name == op::auth) {
            bool refused = false;
            const std::optional<QString> uid = sessionVerify(*state, m, refused);
            sessionLogWho(*state, uid, refused);
            // A token that does not verify signs the session out rather than keeping the old user.
            *state->uid = uid;
            state->engine->authChanged();
            if (refused) throw FirestoreException(ErrorCode::Unauthenticated, QStringLiteral("the ID token did not verify"));
            state->reply(id, sessionWho(uid));
        } else if (name == op::query) {
            const firestore::embedded::Auth auth = state->backend->resolve(firestore::embedded::Auth::user(*state->uid));
            sessionServe(weak, id, sessionQuery(state->backend, auth, sessionCheckedQuery(state->engine, m),
                                                wire::optionalInteger(m, key::resume)));
        } else if (name == op::count) {
            sessionServe(weak, id, sessionCount(state->engine, sessionCheckedQuery(state->engine, m)));
        } else if (name == op::commit) {
            std::vector<Write> writes = sessionCheckedWrites(m, key::writes);
            const QCborValue writeId = m.value(key::writeId);
            if (!writeId.isUndefined() && !writeId.isString()) throw wire::DecodeError(QStringLiteral("a write id is a text"));
            const firestore::embedded::Auth auth = state->backend->resolve(firestore::embedded::Auth::user(*state->uid));
            sessionServe(weak, id, sessionCommit(weak, state->backend, auth, state->writeIds, state->uidKey(),
                                                 writeId.toString(), std::move(writes)));
        } else if (name == op::listenDocument || name == op::listenQuery) {
            sessionListen(state, id, m, name == op::listenQuery);
        } else if (name == op::unlisten) {
            const auto it = state->listeners.find(wire::requireInteger(m, key::listen));
            if (it != state->listeners.end()) {
                it->second->cancelled = true;
                it->second->subscription.cancel();
                state->listeners.erase(it);
            }
            state->reply(id, QCborValue(nullptr));
        } else if (name == op::txBegin) {
            if (static_cast<int>(state->transactions.size()) >= state->options.maxOpenTransactions)
                throw FirestoreException(ErrorCode::ResourceExhausted, QStringLiteral("too many open transactions"));
            const std::int64_t tx = state->nextTransaction++;
            state->transactions.emplace(tx, std::shared_ptr<TransactionContext>(state->engine->beginTransaction()));
            state->reply(id, QCborMap{{key::tx, qint64(tx)}});
        } else if (name == op::txGet || name == op::txCommit || name == op::txEnd) {
            const std::int64_t tx = wire::requireInteger(m, key::tx);
            const auto it = state->transactions.find(tx);
            if (name == op::txEnd) {
                if (it != state->transactions.end()) state->transactions.erase(it);
                state->reply(id, QCborValue(nullptr));
                return;
            }
            if (it == state->transactions.end())
                throw FirestoreException(ErrorCode::FailedPrecondition, QStringLiteral("no such transaction"));
            if (name == op::txGet) {
                const QString path = firestore::resource_path::requireDocumentPath(wire::requireText(m, key::path));
                sessionServe(weak, id, sessionTxGet(it->second, path));
            } else {
                sessionServe(weak, id, sessionTxCommit(weak, state->backend, it->second, sessionCheckedWrites(m, key::writes)));
            }
        } else {
            throw FirestoreException(ErrorCode::Unimplemented, QStringLiteral("unknown operation"));
        }
    } catch (const FirestoreException& e) {
        state->logFailure(e);
        state->replyError(id, wire::encodeError(e.code(), e.message()));
    }
}

}  // namespace

ClientSession::ClientSession(std::unique_ptr<QWebSocket> socket, std::shared_ptr<EmbeddedBackend> backend,
                             SessionOptions options, std::shared_ptr<RecentWriteIds> writeIds,
                             std::shared_ptr<wire::WireDataCache> dataCache, QObject* parent)
    : QObject(parent), state_(std::make_shared<State>())
{
    state_->owner = this;
    state_->socket = std::move(socket);
    state_->socket->setParent(nullptr);
    state_->backend = backend;
    state_->options = std::move(options);
    state_->writeIds = writeIds ? std::move(writeIds) : std::make_shared<RecentWriteIds>();
    state_->dataCache = dataCache ? std::move(dataCache) : std::make_shared<wire::WireDataCache>();
    const auto uid = state_->uid;
    state_->engine = EmbeddedEngine::create(std::move(backend), [uid] { return *uid; });
    state_->lastActivity = clock::Clock::current().monotonicMs();
    QWebSocket* ws = state_->socket.get();
    static std::atomic<std::uint64_t> sessionsSoFar{0};
    state_->number = ++sessionsSoFar;
    ServerLog::instance().note(ServerEvent::connectionOpened, lcServerSessions(), QtInfoMsg,
                               QStringLiteral("session %1 opened from %2").arg(state_->number).arg(ws->peerAddress().toString()));
    ws->setMaxAllowedIncomingMessageSize(static_cast<quint64>(state_->options.maxFrameBytes));
    ws->setMaxAllowedIncomingFrameSize(static_cast<quint64>(state_->options.maxFrameBytes));

    std::weak_ptr<State> weak = state_;
    connect(ws, &QWebSocket::binaryMessageReceived, this, [weak](const QByteArray& frame) {
        const auto state = weak.lock();
        if (!state || state->closed) return;
        state->lastActivity = clock::Clock::current().monotonicMs();
        try {
            if (!sessionDispatchPlainGet(state, frame)) {
                const QCborMap message = wire::decodeFrame(frame, wire::FrameLimits{.maxBytes = state->options.maxFrameBytes});
                sessionDispatch(state, message);
            }
        } catch (const wire::DecodeError& e) {
            state->end(CloseCode::MalformedMessage, QString::fromUtf8(e.what()));
        }
        // An answer given at once (a held read) leaves now, not in a later turn of the loop.
        state->flush();
    });
    connect(ws, &QWebSocket::textMessageReceived, this, [weak](const QString&) {
        if (const auto state = weak.lock()) state->end(CloseCode::MalformedMessage, QStringLiteral("frames are binary"));
    });
    connect(ws, &QWebSocket::pong, this, [weak](quint64, const QByteArray&) {
        if (const auto state = weak.lock()) state->lastActivity = clock::Clock::current().monotonicMs();
    });
    connect(ws, &QWebSocket::disconnected, this, [weak] {
        if (const auto state = weak.lock()) state->lost();
    });
    state_->handshakeTimer = clock::Clock::current().singleShot(state_->options.handshakeTimeout, [weak] {
        if (const auto state = weak.lock(); state && !state->helloDone)
            state->end(CloseCode::TimedOut, QStringLiteral("no hello in time"));
    });
    if (ws->state() != QAbstractSocket::ConnectedState) state_->lost();
}

ClientSession::~ClientSession()
{
    state_->closed = true;
    state_->dropListeners();
    state_->owner = nullptr;
    if (state_->socket) {
        state_->socket->disconnect(this);
        state_->socket->abort();
    }
}

void ClientSession::close(CloseCode code, const QString& reason)
{
    state_->end(code, reason);
}

bool ClientSession::isOpen() const
{
    return !state_->closed;
}

std::optional<QString> ClientSession::uid() const
{
    return *state_->uid;
}

std::optional<CloseCode> ClientSession::closedWith() const
{
    return state_->closedWith;
}

}  // namespace vrex::server
