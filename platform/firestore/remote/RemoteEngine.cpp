#include "platform/firestore/remote/RemoteEngine.h"

#include "platform/async/Completer.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/CommitTimes.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/WriteIds.h"
#include "platform/firestore/remote/ChannelSocket.h"
#include "platform/firestore/remote/SnapshotAssembly.h"
#include "platform/firestore/wire/WireCodec.h"
#include "platform/firestore/wire/WireMessages.h"
#include "platform/firestore/wire/WireReader.h"
#include "platform/firestore/wire/WireWriter.h"

#include <QLoggingCategory>
#include <QTcpSocket>

#include <algorithm>
#include <coroutine>
#include <map>

Q_LOGGING_CATEGORY(lcRemote, "vrex.firestore.remote")

namespace vrex::firestore::remote {

namespace key = wire::key;
namespace op = wire::op;

namespace {

// An answer shared, not copied, between the reader and its one waiter, which takes it: a list of
// thousands of documents is never copied.
using RemoteAnswer = std::shared_ptr<Value>;

// A request's one waiter. An answer read from the server resumes it there and then; a failure
// that comes from inside other work (a time limit, a lost connection, the engine's end) resumes it
// in a later turn, so that work is not re-entered. Left unanswered by every holder, it fails the
// waiter as a broken promise.
struct RemoteReplyState {
    std::optional<RemoteAnswer> value;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;

    bool done() const { return value.has_value() || error != nullptr; }
    void resume(bool here)
    {
        const std::coroutine_handle<> handle = std::exchange(waiter, {});
        if (!handle) return;
        if (here) handle.resume();
        else QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
};

struct RemoteReplyProducer {
    explicit RemoteReplyProducer(std::shared_ptr<RemoteReplyState> s) : state(std::move(s)) {}
    RemoteReplyProducer(const RemoteReplyProducer&) = delete;
    RemoteReplyProducer& operator=(const RemoteReplyProducer&) = delete;
    ~RemoteReplyProducer()
    {
        if (state->done()) return;
        state->error = std::make_exception_ptr(BrokenPromise());
        state->resume(false);
    }
    std::shared_ptr<RemoteReplyState> state;
};

class RemoteReply {
public:
    RemoteReply() : state_(std::make_shared<RemoteReplyState>()), producer_(std::make_shared<RemoteReplyProducer>(state_)) {}

    // `here`: only at the top of the socket's read, over nothing the waiter could disturb.
    void complete(RemoteAnswer answer, bool here) const
    {
        if (state_->done()) return;
        state_->value.emplace(std::move(answer));
        state_->resume(here);
    }
    void completeError(std::exception_ptr error, bool here = false) const
    {
        if (state_->done()) return;
        state_->error = std::move(error);
        state_->resume(here);
    }

    struct Awaiter {
        std::shared_ptr<RemoteReplyState> state;
        bool await_ready() const noexcept { return state->done(); }
        void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
        RemoteAnswer await_resume()
        {
            if (state->error) std::rethrow_exception(state->error);
            return *state->value;
        }
    };
    Awaiter awaiter() const { return Awaiter{state_}; }

private:
    std::shared_ptr<RemoteReplyState> state_;
    std::shared_ptr<RemoteReplyProducer> producer_;
};

struct RemotePending {
    QByteArray frame;  // encoded with its id, so a resend is the same bytes
    std::optional<RemoteReply> reply;
    std::function<void(std::exception_ptr)> onError;  // listens: a refused listen ends its listener
    std::function<void(const Value&)> onOk;  // an answer taken where it arrives (the token's)
    bool resend = false;  // commits: sent again after a reconnect, under their write id
    bool sent = false;
    std::optional<std::int64_t> dueMs;  // on the monotonic clock: the waiter gives up then
};

struct RemoteListener {
    std::int64_t wireId = 0;
    bool isQuery = false;
    QString path;
    QueryDefinition query;
    bool includeMetadata = false;
    std::shared_ptr<StreamSink<DocumentSnapshot>> documentSink;
    std::shared_ptr<StreamSink<QuerySnapshot>> querySink;
    QueryAssembly assembly;
    std::optional<HeldDocument> held;  // a document listener's last document
    bool heldMetadataFromCache = false;
    std::int64_t version = 0;
    bool hasSnapshot = false;
    bool emittedOnce = false;
    std::function<void()> current;  // after every message taken
};

std::exception_ptr remoteUnavailable(const QString& why)
{
    return std::make_exception_ptr(FirestoreException(ErrorCode::Unavailable, why));
}

}  // namespace

struct RemoteEngine::State {
    RemoteOptions options;
    std::weak_ptr<RemoteEngine> self;
    std::weak_ptr<State> weakState;  // kept alive while a message is taken: its waiters may end the engine
    std::unique_ptr<ChannelSocket> socket;
    bool networkEnabled = true;
    bool ready = false;
    bool destroyed = false;
    std::exception_ptr helloRefusal;
    std::exception_ptr incompatible;  // the server closed with "unsupported protocol"
    std::int64_t helloId = 0;
    std::optional<QString> helloToken;  // the token the last hello carried
    std::int64_t nextId = 1;
    std::int64_t nextListen = 1;
    int generation = 0;  // counts connections
    int failedAttempts = 0;
    std::optional<QString> sessionUid;
    bool sessionUidKnown = false;
    std::vector<std::pair<std::size_t, std::function<void()>>> stateObservers;
    std::size_t nextObserver = 1;
    qint64 received = 0;
    std::map<std::int64_t, RemotePending> pending;
    std::map<std::int64_t, std::shared_ptr<RemoteListener>> listeners;
    clock::TimerHandle reconnectTimer;
    std::int64_t reconnectDue = 0;  // on the monotonic clock, while reconnectTimer waits
    // Writes wait for the next connection (told by the cache that holds them).
    bool writesQueued = false;
    // The current attempt's connection was taken, and whether the last failed attempt found
    // nothing taking connections at the port (refused, no route): only then can a probe tell
    // more than the next attempt. A port that takes the connection and then fails it (a TLS
    // mismatch, something else listening) is left to the back-off.
    bool reachedServer = false;
    bool portClosed = false;
    std::unique_ptr<QTcpSocket> probe;
    clock::TimerHandle probeTimer;
    // One timer for every request's time limit, armed for the earliest: a timer made and deleted
    // for each request cost more than the read it watched.
    clock::TimerHandle deadlineTimer;
    std::int64_t deadlineTimerDue = 0;
    int probeTicksInFlight = 0;
    int probes = 0;
    // The documents of the last query answers, by path at their stored versions, and for each query
    // (its encoded form) the newest version among them: asked again, the server leaves out the
    // data of every document not written since, and these copies stand in for them.
    struct HeldAnswerDocument {
        std::int64_t version = 0;
        std::shared_ptr<const ValueMap> data;
    };
    QHash<QString, HeldAnswerDocument> answerDocuments;
    QHash<QByteArray, std::int64_t> answerVersions;
    static constexpr qsizetype kMaxAnswerDocuments = 20'000;
    static constexpr qsizetype kMaxAnswerQueries = 256;
    // The newest commit version an answer told of, sent with each get as `atLeast`, so a server
    // that has not heard of that commit yet reads its store. A commit answered without its version
    // (a resend the server remembered, a transaction's) leaves it unknown: gets say nothing, and
    // are read from the store, until a later commit's answer tells a version, which is newer.
    std::int64_t knownVersion = 0;
    bool knownVersionBehind = false;

    void noteCommitAnswer(const Value& answer)
    {
        const ValueMap* m = answer.toMap();
        const auto* version = m ? m->value(QStringLiteral("version")).getIf<std::int64_t>() : nullptr;
        if (!version) {
            knownVersionBehind = true;
            return;
        }
        knownVersion = std::max(knownVersion, *version);
        knownVersionBehind = false;
    }

    std::shared_ptr<FirestoreEngine> engine() const { return self.lock(); }

    void notifyState()
    {
        const auto observers = stateObservers;
        for (const auto& [id, observer] : observers) observer();
    }

    void takeSessionUid(const Value& answer)
    {
        const ValueMap* m = answer.toMap();
        const QString* uid = m ? m->value(QStringLiteral("uid")).getIf<QString>() : nullptr;
        sessionUid = uid ? std::optional<QString>(*uid) : std::nullopt;
        sessionUidKnown = true;
    }

    // Written out now, not in a later turn of the loop that first asks whether the socket takes it.
    void sendFrame(const QByteArray& frame, bool flush = true)
    {
        if (socket) socket->sendBinary(frame, flush);
    }

    void watchDeadline(std::int64_t dueMs)
    {
        if (deadlineTimer.isActive() && deadlineTimerDue <= dueMs) return;
        deadlineTimerDue = dueMs;
        const std::int64_t now = clock::Clock::current().monotonicMs();
        deadlineTimer = clock::Clock::current().singleShot(std::chrono::milliseconds(std::max<std::int64_t>(0, dueMs - now)),
                                                           [weak = self] {
                                                               if (const auto engine = weak.lock()) engine->state_->deadlinesPassed();
                                                           });
    }

    // Requests whose time ran out fail; the timer is armed again for the earliest one left.
    void deadlinesPassed()
    {
        deadlineTimer.cancel();
        const std::int64_t now = clock::Clock::current().monotonicMs();
        std::vector<RemoteReply> late;
        std::optional<std::int64_t> next;
        for (auto it = pending.begin(); it != pending.end();) {
            const std::optional<std::int64_t> due = it->second.dueMs;
            if (due && *due <= now) {
                if (it->second.reply) late.push_back(*it->second.reply);
                it = pending.erase(it);
                continue;
            }
            if (due && (!next || *due < *next)) next = due;
            ++it;
        }
        if (next) watchDeadline(*next);
        for (const auto& reply : late)
            reply.completeError(std::make_exception_ptr(
                FirestoreException(ErrorCode::DeadlineExceeded, QStringLiteral("the server did not answer in time"))));
    }

    void connectNow()
    {
        if (destroyed || !networkEnabled || socket) return;
        stopProbing();
        reconnectTimer.cancel();
        ++generation;
        ready = false;
        reachedServer = false;
        helloRefusal = nullptr;
        socket = std::make_unique<ChannelSocket>(ChannelSocket::Options{options.url, options.tls, options.maxFrameBytes});
        ChannelSocket* ws = socket.get();
        const int connection = generation;
        // The link's state for its observers: told before the connection's own handling (which may
        // disconnect the socket), and after a frame once that frame made the connection ready.
        const auto publishLink = [this](ConnectionState link) {
            if (const auto engine = self.lock()) engine->publishConnectionState(link);
        };
        publishLink(ConnectionState::connecting);
        ws->onOpen = [this, connection] {
            if (connection != generation) return;
            reachedServer = true;
            sendHello();
        };
        ws->onMessage = [this, connection, publishLink](const char* data, qsizetype size, bool text) {
            if (connection != generation) return;
            const std::shared_ptr<State> alive = weakState.lock();
            if (!alive) return;
            // Valid only during this call: the decoder copies what it keeps.
            onFrame(QByteArray::fromRawData(data, size), text);
            if (connection == generation && ready) publishLink(ConnectionState::online);
        };
        ws->onClosed = [this, connection, publishLink] {
            if (connection != generation) return;
            publishLink(ConnectionState::offline);
            if (connection == generation) lost();
        };
        ws->open();
    }

    void sendHello()
    {
        helloId = nextId++;
        helloToken = options.idToken;
        QCborMap m{{key::id, qint64(helloId)}, {key::op, op::hello}, {key::version, qint64(wire::kProtocolVersion)}};
        if (options.idToken) m.insert(key::token, *options.idToken);
        sendFrame(wire::encodeFrame(m));
    }

    // The current token for the connection that is ready; until the server answers, who the
    // connection speaks for is not known.
    void sendAuth()
    {
        QCborMap m{{key::op, op::auth}};
        if (options.idToken) m.insert(key::token, *options.idToken);
        sessionUidKnown = false;
        const std::weak_ptr<State> weak = weakState;
        const int connection = generation;
        sendRequest(
            m, std::nullopt, false,
            [weak, connection](std::exception_ptr) {
                const auto s = weak.lock();
                if (!s || s->generation != connection) return;
                s->takeSessionUid(Value());
                s->notifyState();
            },
            [weak, connection](const Value& answer) {
                const auto s = weak.lock();
                if (!s || s->generation != connection) return;
                s->takeSessionUid(answer);
                s->notifyState();
            });
        notifyState();
    }

    void onReady()
    {
        ready = true;
        failedAttempts = 0;
        // Whatever waited is sent now; what still cannot go is noted again.
        writesQueued = false;
        sessionUidKnown = true;
        for (auto& [id, p] : pending) {
            if (p.sent) continue;
            p.sent = true;
            sendFrame(p.frame, false);
        }
        for (auto& [id, listener] : listeners) sendListen(*listener, false);
        if (socket) socket->flush();
        notifyState();
    }

    void failUnsent(std::exception_ptr error)
    {
        for (auto it = pending.begin(); it != pending.end();) {
            if (!it->second.sent) {
                if (it->second.reply) it->second.reply->completeError(error);
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The connection is gone: what cannot be resent fails, the rest waits for the next one.
    void lost()
    {
        if (!socket) return;
        // A server of another protocol will not change its mind: stop asking it.
        if (socket->closeCode() == static_cast<std::uint16_t>(wire::CloseCode::UnsupportedProtocol))
            incompatible = std::make_exception_ptr(FirestoreException(
                ErrorCode::FailedPrecondition, QStringLiteral("the server speaks another protocol: update the app")));
        switch (socket->error()) {
        case QAbstractSocket::ConnectionRefusedError:
        case QAbstractSocket::HostNotFoundError:
        case QAbstractSocket::SocketTimeoutError:
        case QAbstractSocket::NetworkError:
            portClosed = !reachedServer;
            break;
        default:
            portClosed = false;
        }
        // Its callbacks may still be running (this is one): it goes in a later turn, and tells nothing more.
        socket.release()->deleteLater();
        const bool wasReady = std::exchange(ready, false);
        sessionUidKnown = false;
        for (auto it = pending.begin(); it != pending.end();) {
            RemotePending& p = it->second;
            if (p.resend && networkEnabled && !destroyed) {
                p.sent = false;
                ++it;
                continue;
            }
            if (p.reply) p.reply->completeError(remoteUnavailable(QStringLiteral("the connection to the server was lost")));
            it = pending.erase(it);
        }
        if (wasReady && !destroyed) notifyState();
        if (destroyed || !networkEnabled || incompatible) return;
        const int attempt = failedAttempts++;
        if (attempt == 0) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [weak = self] {
                if (const auto engine = weak.lock()) engine->state_->connectNow();
            }, Qt::QueuedConnection);
            return;
        }
        auto delay = options.reconnectDelay * (1 << std::min(attempt - 1, 10));
        delay = std::min(delay, options.maxReconnectDelay);
        const bool queued = hasQueuedWrites();
        if (queued) delay = std::min(delay, options.queuedReconnectDelay);
        armReconnect(delay);
        if (queued) startProbing();
    }

    // Commits sent and kept for a resend count as waiting writes, beside those a cache holds.
    bool hasQueuedWrites() const
    {
        if (writesQueued) return true;
        return std::any_of(pending.begin(), pending.end(), [](const auto& entry) { return entry.second.resend; });
    }

    bool waitingForNextAttempt() const { return !destroyed && networkEnabled && !incompatible && !socket; }

    void armReconnect(std::chrono::milliseconds delay)
    {
        reconnectDue = clock::Clock::current().monotonicMs() + delay.count();
        reconnectTimer = clock::Clock::current().singleShot(delay, [weak = self] {
            if (const auto engine = weak.lock()) engine->state_->connectNow();
        });
    }

    void noteQueuedWrites()
    {
        writesQueued = true;
        if (!waitingForNextAttempt() || !reconnectTimer.isActive()) return;
        // A wait grown long while nothing was waiting is cut to the short one.
        const std::int64_t left = reconnectDue - clock::Clock::current().monotonicMs();
        if (left > options.queuedReconnectDelay.count()) armReconnect(options.queuedReconnectDelay);
        startProbing();
    }

    // Spaced by the period, one probe at a time: a server that stays down meets at most one
    // connect per period from here.
    void startProbing()
    {
        if (probeTimer.isActive() || !portClosed || options.probePeriod.count() <= 0) return;
        probeTicksInFlight = 0;
        probeTimer = clock::Clock::current().periodic(options.probePeriod, [weak = self] {
            if (const auto engine = weak.lock()) engine->state_->probeOnce();
        });
    }

    void stopProbing()
    {
        probeTimer.cancel();
        endProbe();
    }

    void endProbe()
    {
        if (!probe) return;
        probe->disconnect();
        probe->abort();
        probe.release()->deleteLater();
    }

    void probeOnce()
    {
        if (!waitingForNextAttempt() || !hasQueuedWrites() || !portClosed) {
            stopProbing();
            return;
        }
        // The attempt due within the period tells as much: the port is not asked twice in one.
        if (reconnectTimer.isActive() && reconnectDue - clock::Clock::current().monotonicMs() < options.probePeriod.count())
            return;
        // A connect that neither succeeds nor fails (packets dropped on the way) gives way to a
        // fresh one after a few periods.
        if (probe && ++probeTicksInFlight < 4) return;
        endProbe();
        probeTicksInFlight = 0;
        ++probes;
        probe = std::make_unique<QTcpSocket>();
        QTcpSocket* tcp = probe.get();
        QObject::connect(tcp, &QTcpSocket::connected, tcp, [this] {
            // The port answers: the real attempt now instead of at the end of the wait.
            stopProbing();
            if (waitingForNextAttempt()) connectNow();
        });
        QObject::connect(tcp, &QTcpSocket::errorOccurred, tcp, [this] { endProbe(); });
        const bool secure = options.url.scheme() == QLatin1String("wss");
        tcp->connectToHost(options.url.host(), static_cast<quint16>(options.url.port(secure ? 443 : 80)));
    }

    void drop()
    {
        if (socket) socket->abort();
    }

    void onFrame(const QByteArray& frame, bool text = false)
    {
        received += frame.size();
        try {
            if (text) throw wire::DecodeError(QStringLiteral("a text frame"));
            // One pass from the bytes to the database's values: no CBOR tree in between.
            ValueMap m = wire::decodeFrameValues(frame, wire::FrameLimits{.maxBytes = options.maxFrameBytes});
            if (m.contains(key::re)) onReply(m);
            else if (Value* body = m.find(key::snapshot)) onSnapshot(std::move(*body));
            else throw wire::DecodeError(QStringLiteral("a message of no known kind"));
        } catch (const wire::DecodeError& e) {
            qCWarning(lcRemote) << "the server sent a malformed message:" << e.what();
            if (socket) socket->close(static_cast<std::uint16_t>(wire::CloseCode::MalformedMessage));
            drop();
        }
    }

    void onReply(ValueMap& m)
    {
        const auto* re = m.value(key::re).getIf<std::int64_t>();
        if (!re) throw wire::DecodeError(QStringLiteral("malformed message: re is not an integer"));
        const std::int64_t id = *re;
        const bool failed = m.contains(key::error);
        if (id == helloId) {
            // A token given while the hello was on its way is the one the connection is for.
            const bool tokenChanged = helloToken != options.idToken;
            if (failed && tokenChanged) {
                sendHello();
            } else if (failed) {
                helloRefusal = std::make_exception_ptr(wire::errorFromValue(m.value(key::error)));
                failUnsent(helloRefusal);
            } else {
                if (const Value* ok = m.find(key::ok)) takeSessionUid(*ok);
                onReady();
                if (tokenChanged && ready) sendAuth();
            }
            return;
        }
        const auto it = pending.find(id);
        if (it == pending.end()) return;  // an answer nobody waits for (an unlisten, a timed-out request)
        RemotePending p = std::move(it->second);
        pending.erase(it);
        // The waiter goes on here, not in a later turn: this runs at the top of the socket's
        // read, over nothing the waiter could disturb, with this state kept alive (onMessage).
        if (failed) {
            const auto error = std::make_exception_ptr(wire::errorFromValue(m.value(key::error)));
            if (p.onError) p.onError(error);
            if (p.reply) p.reply->completeError(error, true);
        } else if (p.onOk) {
            const Value* ok = m.find(key::ok);
            p.onOk(ok ? *ok : Value());
        } else if (p.reply) {
            Value* ok = m.find(key::ok);
            p.reply->complete(std::make_shared<Value>(ok ? std::move(*ok) : Value()), true);
        }
    }

    std::int64_t sendRequest(QCborMap message, std::optional<RemoteReply> reply, bool resend,
                             std::function<void(std::exception_ptr)> onError = {}, std::function<void(const Value&)> onOk = {},
                             bool flush = true)
    {
        const std::int64_t id = nextId++;
        message.insert(key::id, qint64(id));
        sendEncoded(id, wire::encodeFrame(message), std::move(reply), resend, std::move(onError), std::move(onOk), flush);
        return id;
    }

    // A request written before, with `id` (taken from nextId) among its fields.
    void sendEncoded(std::int64_t id, QByteArray frame, std::optional<RemoteReply> reply, bool resend,
                     std::function<void(std::exception_ptr)> onError = {}, std::function<void(const Value&)> onOk = {},
                     bool flush = true)
    {
        const auto entry = pending.emplace(id, RemotePending{std::move(frame), std::move(reply), std::move(onError),
                                                             std::move(onOk), resend, false}).first;
        // Noted before it is written: a write that finds the connection gone ends it at once
        // (lost()), which must find this request among those to fail or to send again.
        if (ready) {
            entry->second.sent = true;
            sendFrame(entry->second.frame, flush);
        }
    }

    void sendListen(RemoteListener& listener, bool flush = true)
    {
        QCborMap m{{key::op, listener.isQuery ? op::listenQuery : op::listenDocument},
                   {key::listen, qint64(listener.wireId)}};
        if (listener.isQuery) m.insert(key::query, wire::encodeQuery(listener.query));
        else m.insert(key::path, listener.path);
        if (listener.includeMetadata) m.insert(key::metadata, true);
        if (listener.hasSnapshot) m.insert(key::resume, qint64(listener.version));
        const std::int64_t wireId = listener.wireId;
        sendRequest(m, std::nullopt, false, [this, wireId](std::exception_ptr e) { failListener(wireId, e); }, {}, flush);
    }

    void failListener(std::int64_t wireId, std::exception_ptr error)
    {
        const auto it = listeners.find(wireId);
        if (it == listeners.end()) return;
        const auto listener = it->second;
        listeners.erase(it);
        // An error ends the stream after its one event.
        if (listener->documentSink) {
            listener->documentSink->addError(error);
            listener->documentSink->close();
        }
        if (listener->querySink) {
            listener->querySink->addError(error);
            listener->querySink->close();
        }
    }

    void removeListener(std::int64_t wireId)
    {
        if (listeners.erase(wireId) == 0) return;
        if (ready) sendRequest(QCborMap{{key::op, op::unlisten}, {key::listen, qint64(wireId)}}, std::nullopt, false);
    }

    // The listener's copies no longer fit what the server keeps: listen again, whole.
    void listenAgain(const std::shared_ptr<RemoteListener>& listener)
    {
        removeListener(listener->wireId);
        listener->wireId = nextListen++;
        listener->hasSnapshot = false;
        listeners.emplace(listener->wireId, listener);
        if (ready) sendListen(*listener);
    }

    DocumentSnapshot snapshotOf(const HeldDocument& held, bool fromCache) const
    {
        return DocumentSnapshot(DocumentReference::fromNormalizedPath(engine(), held.path), held.data,
                                SnapshotMetadata{held.hasPendingWrites, fromCache}, held.pendingServerTimestamps,
                                held.data ? held.version : 0);
    }

    void onSnapshot(Value&& raw)
    {
        const ValueMap* body = raw.toMap();
        if (!body) throw wire::DecodeError(QStringLiteral("a snapshot is a map"));
        const auto* listen = body->value(QStringLiteral("listen")).getIf<std::int64_t>();
        if (!listen) throw wire::DecodeError(QStringLiteral("malformed message: a snapshot's listen id is not an integer"));
        const std::int64_t wireId = *listen;
        const auto it = listeners.find(wireId);
        if (it == listeners.end()) return;  // ended here meanwhile
        const auto listener = it->second;
        if (body->contains(key::error)) {
            failListener(wireId, std::make_exception_ptr(wire::errorFromValue(body->value(key::error))));
            return;
        }
        const wire::WireSnapshot message = wire::snapshotFromValue(std::move(raw));
        const auto engineRef = engine();
        if (!engineRef) return;
        if (listener->isQuery) {
            const QueryAssembly::Outcome outcome = listener->assembly.apply(message);
            if (outcome == QueryAssembly::Outcome::ListenAgain) {
                listenAgain(listener);
                return;
            }
            listener->hasSnapshot = true;
            listener->version = message.version;
            // A resumed listen that finds nothing changed shows nothing new.
            if (outcome == QueryAssembly::Outcome::Unchanged) {
                if (listener->current) listener->current();
                return;
            }
            std::vector<DocumentSnapshot> docs;
            docs.reserve(listener->assembly.documents().size());
            for (const auto& d : listener->assembly.documents()) docs.push_back(snapshotOf(d, message.fromCache));
            std::vector<DocumentChange> changes;
            for (const auto& c : listener->assembly.changes())
                changes.emplace_back(c.type, snapshotOf(c.document, message.fromCache), c.oldIndex, c.newIndex);
            listener->emittedOnce = true;
            listener->querySink->add(QuerySnapshot(Query(engineRef, listener->query), std::move(docs), std::move(changes),
                                                   SnapshotMetadata{message.hasPendingWrites, message.fromCache}));
            if (listener->current) listener->current();
            return;
        }
        if (message.documents.size() != 1) throw wire::DecodeError(QStringLiteral("a document snapshot holds one document"));
        const wire::WireDocument& d = message.documents.front();
        const HeldDocument* previous = listener->held && listener->held->path == d.path ? &*listener->held : nullptr;
        std::optional<HeldDocument> held = heldDocumentOf(d, previous);
        if (!held) {
            listenAgain(listener);
            return;
        }
        const bool unchanged = listener->held && listener->heldMetadataFromCache == message.fromCache
                               && listener->held->hasPendingWrites == held->hasPendingWrites
                               && (listener->held->data == held->data
                                   || (listener->held->data && held->data && *listener->held->data == *held->data));
        const bool resumedWithoutChange = listener->emittedOnce && unchanged;
        listener->held = std::move(*held);
        listener->heldMetadataFromCache = message.fromCache;
        listener->hasSnapshot = true;
        listener->version = message.version;
        if (!resumedWithoutChange) {
            listener->emittedOnce = true;
            listener->documentSink->add(snapshotOf(*listener->held, message.fromCache));
        }
        if (listener->current) listener->current();
    }
};

RemoteEngine::RemoteEngine() : state_(std::make_shared<State>()) {}

std::shared_ptr<RemoteEngine> RemoteEngine::create(RemoteOptions options)
{
    std::shared_ptr<RemoteEngine> engine(new RemoteEngine());
    engine->state_->options = std::move(options);
    engine->state_->self = engine;
    engine->state_->weakState = engine->state_;
    engine->state_->connectNow();
    return engine;
}

RemoteEngine::~RemoteEngine()
{
    state_->destroyed = true;
    state_->reconnectTimer.cancel();
    state_->deadlineTimer.cancel();
    state_->stopProbing();
    if (state_->socket) {
        state_->socket->onOpen = {};
        state_->socket->onMessage = {};
        state_->socket->onClosed = {};
        state_->socket->abort();
        state_->socket.release()->deleteLater();
    }
    for (auto& [id, p] : state_->pending)
        if (p.reply) p.reply->completeError(remoteUnavailable(QStringLiteral("the client ended")));
    state_->pending.clear();
}

namespace {

QCoro::Task<Value> remoteRequestFrame(std::shared_ptr<RemoteEngine::State> state, std::int64_t id, QByteArray frame, bool resend)
{
    if (state->incompatible) std::rethrow_exception(state->incompatible);
    if (!state->networkEnabled) throw FirestoreException(ErrorCode::Unavailable, QStringLiteral("the network is off"));
    if (!state->ready && state->helloRefusal) std::rethrow_exception(state->helloRefusal);
    // Between connections (a reconnect waits for its time) there is nobody to ask.
    if (!state->socket && !resend) throw FirestoreException(ErrorCode::Unavailable, QStringLiteral("not connected to the server"));
    // Only the request holds the reply: dropped unanswered, it fails this waiter.
    RemoteReply::Awaiter answer;
    {
        const RemoteReply reply;
        answer = reply.awaiter();
        state->sendEncoded(id, std::move(frame), reply, resend);
    }
    // A commit that waits for the next connection: look for the server sooner.
    if (resend && !state->ready) state->noteQueuedWrites();
    const auto limit = state->options.requestTimeout;
    if (const auto found = state->pending.find(id); found != state->pending.end()) {
        found->second.dueMs = clock::Clock::current().monotonicMs() + limit.count();
        state->watchDeadline(*found->second.dueMs);
    }
    state.reset();
    // The server's answer resumes this as it is read; the time limit's failure or a lost
    // connection's, in a later turn (they come from inside other work).
    const RemoteAnswer value = co_await answer;
    co_return std::move(*value);
}

QCoro::Task<Value> remoteRequest(std::shared_ptr<RemoteEngine::State> state, QCborMap message, bool resend)
{
    const std::int64_t id = state->nextId++;
    message.insert(key::id, qint64(id));
    QByteArray frame = wire::encodeFrame(message);
    return remoteRequestFrame(std::move(state), id, std::move(frame), resend);
}

DocumentSnapshot remoteSnapshotOf(const RemoteEngine::State& state, wire::WireDocument&& d)
{
    const HeldDocument held{std::move(d.path), d.version, std::move(d.data), d.hasPendingWrites,
                            std::move(d.pendingServerTimestamps)};
    return state.snapshotOf(held, false);
}

DocumentSnapshot remoteDocumentOf(const RemoteEngine::State& state, Value&& answer)
{
    return remoteSnapshotOf(state, wire::documentFromValue(std::move(answer)));
}

class RemoteTransaction final : public TransactionContext {
public:
    explicit RemoteTransaction(std::shared_ptr<RemoteEngine::State> state) : state_(state) {}
    ~RemoteTransaction() override
    {
        const auto state = state_.lock();
        if (state && tx_ && state->ready && state->generation == generation_)
            state->sendRequest(QCborMap{{key::op, op::txEnd}, {key::tx, qint64(*tx_)}}, std::nullopt, false);
    }

    QCoro::Task<DocumentSnapshot> get(QString path) override
    {
        co_await begin();
        QCborMap message{{key::op, op::txGet}, {key::tx, qint64(*tx_)}, {key::path, path}};
        Value answer = co_await remoteRequest(live(), std::move(message), false);
        co_return remoteDocumentOf(*live(), std::move(answer));
    }

    QCoro::Task<void> commit(std::vector<Write> writes) override
    {
        co_await begin();
        QCborMap message{{key::op, op::txCommit}, {key::tx, qint64(*tx_)}, {key::writes, wire::encodeWrites(writes)}};
        const Value answer = co_await remoteRequest(live(), std::move(message), false);
        if (const auto state = state_.lock(); state && !writes.empty()) state->noteCommitAnswer(answer);
    }

private:
    std::shared_ptr<RemoteEngine::State> live() const
    {
        auto state = state_.lock();
        if (!state) throw FirestoreException(ErrorCode::Unavailable, QStringLiteral("the client ended"));
        if (tx_ && state->generation != generation_)
            throw FirestoreException(ErrorCode::Unavailable, QStringLiteral("the connection was lost during the transaction"));
        return state;
    }

    QCoro::Task<void> begin()
    {
        if (tx_) {
            (void)live();
            co_return;
        }
        const auto state = live();
        generation_ = state->generation;
        QCborMap message{{key::op, op::txBegin}};
        const Value answer = co_await remoteRequest(state, std::move(message), false);
        const auto* tx = answer.toMap() ? answer.toMap()->value(key::tx).getIf<std::int64_t>() : nullptr;
        if (!tx) throw FirestoreException(ErrorCode::Internal, QStringLiteral("a malformed answer to a transaction"));
        tx_ = *tx;
    }

    std::weak_ptr<RemoteEngine::State> state_;
    std::optional<std::int64_t> tx_;
    int generation_ = 0;
};

}  // namespace

QCoro::Task<DocumentSnapshot> RemoteEngine::getDocument(QString path, Source source)
{
    if (source == Source::Cache)
        throw FirestoreException(ErrorCode::Unavailable, QStringLiteral("this client keeps no cache"));
    const auto state = state_;
    // The most frequent request, written straight to its bytes.
    const std::int64_t id = state->nextId++;
    const bool atLeast = !state->knownVersionBehind;
    wire::WireWriter request(32 + 3 * path.size());
    request.startMap(atLeast ? 4 : 3);
    request.key(key::id);
    request.integer(id);
    request.key(key::op);
    request.text(op::get);
    request.key(key::path);
    request.text(path);
    if (atLeast) {
        request.key(key::atLeast);
        request.integer(state->knownVersion);
    }
    QByteArray frame = request.take();
    Value answer = co_await remoteRequestFrame(state, id, std::move(frame), false);
    co_return remoteDocumentOf(*state, std::move(answer));
}

namespace {

// The answer's documents, each kept one taken from the held copy of its version; none when one of
// them is not held (the query is asked again, whole).
std::optional<std::vector<wire::WireDocument>> remoteAnswerDocuments(RemoteEngine::State& state, ValueList& items)
{
    std::vector<wire::WireDocument> documents;
    documents.reserve(items.size());
    for (Value& item : items) {
        wire::WireDocument d = wire::documentFromValue(std::move(item));
        if (d.kept) {
            const auto held = state.answerDocuments.constFind(d.path);
            if (held == state.answerDocuments.constEnd() || held->version != d.version) return std::nullopt;
            d.data = held->data;
            d.kept = false;
        }
        documents.push_back(std::move(d));
    }
    return documents;
}

}  // namespace

QCoro::Task<QuerySnapshot> RemoteEngine::getQuery(QueryDefinition query, Source source)
{
    if (source == Source::Cache)
        throw FirestoreException(ErrorCode::Unavailable, QStringLiteral("this client keeps no cache"));
    const auto state = state_;
    const QCborValue encoded = wire::encodeQuery(query);
    const QByteArray answerKey = encoded.toCbor();
    std::optional<std::vector<wire::WireDocument>> documents;
    for (bool resumed = state->answerVersions.contains(answerKey); !documents; resumed = false) {
        QCborMap message{{key::op, op::query}, {key::query, encoded}};
        if (resumed) message.insert(key::resume, qint64(state->answerVersions.value(answerKey)));
        Value answer = co_await remoteRequest(state, std::move(message), false);
        auto* items = answer.getIf<ValueList>();
        if (!items) throw FirestoreException(ErrorCode::Internal, QStringLiteral("a malformed answer"));
        documents = remoteAnswerDocuments(*state, *items);
        if (!documents && !resumed) throw FirestoreException(ErrorCode::Internal, QStringLiteral("a malformed answer"));
    }
    std::vector<DocumentSnapshot> docs;
    std::vector<DocumentChange> changes;
    docs.reserve(documents->size());
    changes.reserve(documents->size());
    std::int64_t newest = 0;
    if (state->answerDocuments.size() + qsizetype(documents->size()) > State::kMaxAnswerDocuments) state->answerDocuments.clear();
    for (wire::WireDocument& d : *documents) {
        if (d.data && d.version > 0) {
            state->answerDocuments.insert(d.path, State::HeldAnswerDocument{d.version, d.data});
            newest = std::max(newest, d.version);
        }
        docs.push_back(remoteSnapshotOf(*state, std::move(d)));
        changes.emplace_back(DocumentChange::Type::Added, docs.back(), -1, static_cast<int>(docs.size()) - 1);
    }
    if (state->answerVersions.size() >= State::kMaxAnswerQueries) state->answerVersions.clear();
    if (newest > 0) state->answerVersions.insert(answerKey, newest);
    co_return QuerySnapshot(Query(shared_from_this(), std::move(query)), std::move(docs), std::move(changes), SnapshotMetadata{});
}

QCoro::Task<std::int64_t> RemoteEngine::count(QueryDefinition query)
{
    QCborMap message{{key::op, op::count}, {key::query, wire::encodeQuery(query)}};
    const Value answer = co_await remoteRequest(state_, std::move(message), false);
    const auto* n = answer.getIf<std::int64_t>();
    if (!n) throw FirestoreException(ErrorCode::Internal, QStringLiteral("a malformed answer"));
    co_return *n;
}

QCoro::Task<void> RemoteEngine::commit(std::vector<Write> writes)
{
    QCborMap message{{key::op, op::commit}, {key::writes, wire::encodeWrites(writes)}, {key::writeId, newWriteId()}};
    const auto state = state_;
    const Value answer = co_await remoteRequest(state, std::move(message), true);
    if (!writes.empty()) state->noteCommitAnswer(answer);
    if (const ValueMap* m = answer.toMap())
        if (const auto* time = m->value(QStringLiteral("commitTime")).getIf<Timestamp>()) reportCommitTime(*time);
}

namespace {

Stream<DocumentSnapshot> remoteListenDocument(std::weak_ptr<RemoteEngine::State> weak, QString path, bool includeMetadataChanges,
                                              std::function<void()> current);
Stream<QuerySnapshot> remoteListenQuery(std::weak_ptr<RemoteEngine::State> weak, QueryDefinition query,
                                        bool includeMetadataChanges, std::function<void()> current);

}  // namespace

Stream<DocumentSnapshot> RemoteEngine::listenDocument(QString path, bool includeMetadataChanges)
{
    return remoteListenDocument(state_, std::move(path), includeMetadataChanges, {});
}

Stream<QuerySnapshot> RemoteEngine::listenQuery(QueryDefinition query, bool includeMetadataChanges)
{
    return remoteListenQuery(state_, std::move(query), includeMetadataChanges, {});
}

Stream<DocumentSnapshot> RemoteEngine::followDocument(QString path, std::function<void()> current)
{
    return remoteListenDocument(state_, std::move(path), false, std::move(current));
}

Stream<QuerySnapshot> RemoteEngine::followQuery(QueryDefinition query, std::function<void()> current)
{
    return remoteListenQuery(state_, std::move(query), false, std::move(current));
}

namespace {

Stream<DocumentSnapshot> remoteListenDocument(std::weak_ptr<RemoteEngine::State> weak, QString path, bool includeMetadataChanges,
                                              std::function<void()> current)
{
    return Stream<DocumentSnapshot>([weak, path, includeMetadataChanges, current](std::shared_ptr<StreamSink<DocumentSnapshot>> sink) {
        const auto state = weak.lock();
        if (!state) {
            sink->addError(remoteUnavailable(QStringLiteral("the client ended")));
            return std::function<void()>{};
        }
        auto listener = std::make_shared<RemoteListener>();
        listener->wireId = state->nextListen++;
        listener->path = path;
        listener->includeMetadata = includeMetadataChanges;
        listener->documentSink = sink;
        listener->current = current;
        state->listeners.emplace(listener->wireId, listener);
        if (state->ready) state->sendListen(*listener);
        std::weak_ptr<RemoteListener> weakListener = listener;
        return std::function<void()>([weak, weakListener] {
            const auto s = weak.lock();
            const auto l = weakListener.lock();
            if (s && l) s->removeListener(l->wireId);
        });
    });
}

Stream<QuerySnapshot> remoteListenQuery(std::weak_ptr<RemoteEngine::State> weak, QueryDefinition query,
                                        bool includeMetadataChanges, std::function<void()> current)
{
    return Stream<QuerySnapshot>([weak, query, includeMetadataChanges, current](std::shared_ptr<StreamSink<QuerySnapshot>> sink) {
        const auto state = weak.lock();
        if (!state) {
            sink->addError(remoteUnavailable(QStringLiteral("the client ended")));
            return std::function<void()>{};
        }
        auto listener = std::make_shared<RemoteListener>();
        listener->wireId = state->nextListen++;
        listener->isQuery = true;
        listener->query = query;
        listener->includeMetadata = includeMetadataChanges;
        listener->querySink = sink;
        listener->current = current;
        state->listeners.emplace(listener->wireId, listener);
        if (state->ready) state->sendListen(*listener);
        std::weak_ptr<RemoteListener> weakListener = listener;
        return std::function<void()>([weak, weakListener] {
            const auto s = weak.lock();
            const auto l = weakListener.lock();
            if (s && l) s->removeListener(l->wireId);
        });
    });
}

}  // namespace

std::unique_ptr<TransactionContext> RemoteEngine::beginTransaction()
{
    return std::make_unique<RemoteTransaction>(state_);
}

QCoro::Task<void> RemoteEngine::enableNetwork()
{
    state_->networkEnabled = true;
    state_->failedAttempts = 0;
    state_->connectNow();
    co_return;
}

QCoro::Task<void> RemoteEngine::disableNetwork()
{
    state_->networkEnabled = false;
    state_->reconnectTimer.cancel();
    state_->deadlineTimer.cancel();
    state_->stopProbing();
    state_->drop();
    state_->lost();
    co_return;
}

void RemoteEngine::setIdToken(std::optional<QString> token)
{
    state_->options.idToken = std::move(token);
    // A hello on its way: its answer sends this token on (State::onReply).
    if (state_->ready) {
        state_->sendAuth();
    } else if (state_->socket && state_->helloRefusal) {
        state_->helloRefusal = nullptr;
        state_->sendHello();
    }
}

bool RemoteEngine::isReady() const
{
    return state_->ready;
}

bool RemoteEngine::helloRefused() const
{
    return !state_->ready && state_->helloRefusal != nullptr;
}

int RemoteEngine::connectionCount() const
{
    return state_->generation;
}

qint64 RemoteEngine::bytesReceived() const
{
    return state_->received;
}

void RemoteEngine::dropConnection()
{
    state_->drop();
}

void RemoteEngine::noteQueuedWrites()
{
    state_->noteQueuedWrites();
}

int RemoteEngine::probeCount() const
{
    return state_->probes;
}

bool RemoteEngine::attemptUnderWay() const
{
    return (state_->socket && !state_->ready) || state_->probe;
}

std::optional<QString> RemoteEngine::sessionUid() const
{
    return state_->sessionUidKnown ? state_->sessionUid : std::nullopt;
}

bool RemoteEngine::sessionUidKnown() const
{
    return state_->ready && state_->sessionUidKnown;
}

std::size_t RemoteEngine::addStateObserver(std::function<void()> observer)
{
    const std::size_t id = state_->nextObserver++;
    state_->stateObservers.emplace_back(id, std::move(observer));
    return id;
}

void RemoteEngine::removeStateObserver(std::size_t id)
{
    std::erase_if(state_->stateObservers, [id](const auto& entry) { return entry.first == id; });
}

QCoro::Task<RemoteEngine::CommitAck> RemoteEngine::commitOnce(std::vector<Write> writes, QString writeId)
{
    QCborMap message{{key::op, op::commit}, {key::writes, wire::encodeWrites(writes)}, {key::writeId, writeId}};
    const auto state = state_;
    const Value answer = co_await remoteRequest(state, std::move(message), true);
    if (!writes.empty()) state->noteCommitAnswer(answer);
    CommitAck ack;
    if (const ValueMap* m = answer.toMap()) {
        if (const auto* time = m->value(QStringLiteral("commitTime")).getIf<Timestamp>()) {
            ack.commitTime = *time;
            reportCommitTime(*time);
        }
        if (const auto* version = m->value(QStringLiteral("version")).getIf<std::int64_t>()) ack.version = *version;
    }
    co_return ack;
}

ConnectionState RemoteEngine::connectionState() const
{
    return connectionWatch_.state;
}

int RemoteEngine::addConnectionObserver(std::function<void(ConnectionState)> observer)
{
    const int id = connectionWatch_.nextId++;
    connectionWatch_.observers.emplace(id, std::move(observer));
    return id;
}

void RemoteEngine::removeConnectionObserver(int id)
{
    connectionWatch_.observers.erase(id);
}

void RemoteEngine::publishConnectionState(ConnectionState state)
{
    if (connectionWatch_.state == state) return;
    connectionWatch_.state = state;
    // A copy: an observer may add or remove observers.
    const auto observers = connectionWatch_.observers;
    for (const auto& [id, observer] : observers) {
        if (connectionWatch_.observers.contains(id)) observer(state);
    }
}

}  // namespace vrex::firestore::remote
