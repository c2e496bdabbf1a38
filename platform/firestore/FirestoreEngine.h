#pragma once

#include "platform/async/Stream.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/References.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/Write.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace vrex::firestore {

// One attempt of a transaction: server reads that remember what they saw, then one commit that
// succeeds only when none of it has changed since.
class TransactionContext {
public:
    virtual ~TransactionContext() = default;
    // Reads the document from the server ("unavailable" offline).
    virtual QCoro::Task<DocumentSnapshot> get(QString path) = 0;
    // Commits the writes atomically; "aborted" when a document read has changed meanwhile.
    virtual QCoro::Task<void> commit(std::vector<Write> writes) = 0;
};

// What stores and serves the documents behind the client API: the embedded engine here, a client
// of the hosted service later. Feature code never sees it; Firestore and the references call it.
// Engines are always owned by a shared_ptr, so snapshots can hand out references to them.
//
// Contract, as the hosted client behaves:
// - commit() applies the writes to the local view before it returns (listeners see them in a later
//   turn of the event loop, never inside the call) and resolves once the server has committed
//   them; offline it stays pending until the network returns.
// - Listeners deliver their first snapshot and every later one asynchronously on the UI thread;
//   an error ends the stream after one error event.
// - Paths and queries arrive checked (normalized paths, valid filters).
class FirestoreEngine : public std::enable_shared_from_this<FirestoreEngine> {
public:
    virtual ~FirestoreEngine() = default;

    virtual QCoro::Task<DocumentSnapshot> getDocument(QString path, Source source) = 0;
    virtual QCoro::Task<QuerySnapshot> getQuery(QueryDefinition query, Source source) = 0;
    virtual QCoro::Task<std::int64_t> count(QueryDefinition query) = 0;
    virtual QCoro::Task<void> commit(std::vector<Write> writes) = 0;
    virtual Stream<DocumentSnapshot> listenDocument(QString path, bool includeMetadataChanges) = 0;
    virtual Stream<QuerySnapshot> listenQuery(QueryDefinition query, bool includeMetadataChanges) = 0;
    virtual std::unique_ptr<TransactionContext> beginTransaction() = 0;
    virtual QCoro::Task<void> enableNetwork() = 0;
    virtual QCoro::Task<void> disableNetwork() = 0;
};

}  // namespace vrex::firestore
