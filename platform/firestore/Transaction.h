#pragma once

#include "platform/firestore/FirestoreEngine.h"
#include "platform/firestore/References.h"
#include "platform/firestore/Snapshots.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace vrex::firestore {

struct TransactionOptions {
    // Attempts before a transaction that keeps meeting conflicting writes fails with "aborted".
    int maxAttempts = 5;
};

// The reads and writes of one transaction attempt. Every read comes before the first write
// (a read after a write fails with "invalid-argument"); the writes commit when the body returns.
class Transaction {
public:
    Transaction(std::shared_ptr<FirestoreEngine> engine, std::unique_ptr<TransactionContext> context);

    QCoro::Task<DocumentSnapshot> get(const DocumentReference& document);
    Transaction& set(const DocumentReference& document, const ValueMap& data, SetOptions options = {});
    Transaction& update(const DocumentReference& document, const ValueMap& fields);
    Transaction& update(const DocumentReference& document, std::vector<std::pair<FieldPath, Value>> fields);
    Transaction& remove(const DocumentReference& document);

    // Used by Firestore::runTransaction once the body has returned.
    QCoro::Task<void> commit();

private:
    void add(const DocumentReference& document, Write write);

    std::shared_ptr<FirestoreEngine> engine_;
    std::shared_ptr<TransactionContext> context_;
    std::vector<Write> writes_;
};

}  // namespace vrex::firestore
