#pragma once

#include "platform/firestore/FirestoreEngine.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/Value.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/DocumentStore.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::firestore::embedded {

// What a listener follows on the server: one document, or a query.
struct FollowTarget {
    QString path;
    std::optional<QueryDefinition> query;
};

// A write made on this device and not yet committed by the server, as it is kept across runs.
struct KeptBatch {
    QString writeId;  // the server applies a batch sent again under the same id once
    std::optional<QString> uid;
    Timestamp localTime;
    std::vector<Write> writes;
};

// Documents as the server sent them (none: missing there), shown before the cache stores them.
struct ArrivedStates {
    std::vector<std::pair<QString, std::optional<StoredDocument>>> states;
};

// A server whose documents the engine's backend copies: the app as a client of a shared server.
// The backend is then the local cache, which the upstream keeps current for what the engine's
// listeners and reads ask; the engine's pending writes are kept by the upstream from the moment
// they are made and sent through it. Called on the UI thread.
class Upstream {
public:
    virtual ~Upstream() = default;

    struct Follower {
        // The cache holds the server's current result for the target (after the first answer, and
        // again after each reconnect).
        std::function<void()> synced;
        // The connection is gone: the cache may fall behind the server until synced again.
        std::function<void()> unsynced;
        // The server refused the target (access): ends the listener.
        std::function<void(std::exception_ptr)> failed;
    };
    virtual std::uint64_t follow(FollowTarget target, Follower follower) = 0;
    virtual void unfollow(std::uint64_t id) = 0;

    // The server's answer put into the cache; fails as the server refuses, "unavailable" without
    // a connection.
    virtual QCoro::Task<void> fetchDocument(QString path) = 0;
    virtual QCoro::Task<void> fetchQuery(QueryDefinition query) = 0;
    virtual QCoro::Task<std::int64_t> count(QueryDefinition query) = 0;
    virtual std::unique_ptr<TransactionContext> beginTransaction() = 0;

    // The writes left from the last run, in the order they were made.
    virtual std::vector<KeptBatch> keptBatches() = 0;
    // A new pending write, kept durably: handed over in the turn it is made, right after its
    // send, so the send never waits on the disk (the server applies a write id once, so one kept
    // and sent again after a kill is applied once). Fails when it cannot be kept
    // ("resource-exhausted": the disk is full); the write is then refused unless it is on its way
    // to the server already, whose answer then decides.
    virtual QCoro::Task<void> keep(KeptBatch batch) = 0;
    // Sends a pending write, its keep not awaited. True once the server committed it and the
    // cache holds what it wrote; false when it cannot go now (no connection, another user's, the
    // network switched off): it stays pending (and kept), and the upstream wakes the engine when
    // it may go. Throws the server's refusal; it is then no longer kept.
    virtual QCoro::Task<bool> send(KeptBatch batch) = 0;
    // A kept write that will not be sent (it failed here): no longer kept.
    virtual void discard(QString writeId) = 0;
    // Called when sending may succeed now (connected, the token changed).
    virtual void setWake(std::function<void()> wake) = 0;

    virtual void setNetworkEnabled(bool enabled) = 0;

    // How the engine shows a listener's news from the server before the cache holds it: `arrived`
    // is told of the states as they come (and answers a number for them), `stored` of that number
    // once the cache holds them (or failed to), `forgetAll` when the cache was emptied.
    struct Arrivals {
        std::function<std::uint64_t(ArrivedStates)> arrived;
        std::function<void(std::uint64_t)> stored;
        std::function<void()> forgetAll;
    };
    virtual void setArrivals(Arrivals) {}
};

}  // namespace vrex::firestore::embedded
