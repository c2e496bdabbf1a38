/*
 * Collects the writes of a transaction and hands them over together, while reads go to the context
 * at once. The set, update and remove calls all queue through add(), and commit() passes the queue
 * on. Reads must come first: get() refuses once a write is queued. The queueing calls throw their
 * errors directly, whereas get() and commit() put the errors they detect into the returned task.
 */
#include "platform/firestore/Transaction.h"

#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/TaskHelpers.h"

namespace vrex::firestore {

Transaction::Transaction(std::shared_ptr<FirestoreEngine> engine, std::unique_ptr<TransactionContext> context)
    : engine_(std::move(engine)), context_(std::move(context))
{
}

QCoro::Task<DocumentSnapshot> Transaction::get(const DocumentReference& document)
{
    try {
        // Only the path is passed on, so a reference from another engine would otherwise read the
        // same path in this one.
        if (document.engine() != engine_)
            throw FirestoreException(ErrorCode::InvalidArgument,
                                     QStringLiteral("The document reference belongs to another database"));
        if (!writes_.empty())
            throw FirestoreException(ErrorCode::InvalidArgument,
                                     QStringLiteral("A transaction reads every document before its first write"));
        return context_->get(document.path());
    } catch (...) {
        return failedTask<DocumentSnapshot>(std::current_exception());
    }
}

void Transaction::add(const DocumentReference& document, Write write)
{
    if (document.engine() != engine_)
        throw FirestoreException(ErrorCode::InvalidArgument,
                                 QStringLiteral("The document reference belongs to another database"));
    // Validation comes before the push, so a refused write leaves the queue as it was and does not
    // block later reads.
    validateWrite(write);
    writes_.push_back(std::move(write));
}

Transaction& Transaction::set(const DocumentReference& document, const ValueMap& data, SetOptions options)
{
    add(document, Write::set(document.path(), data, std::move(options)));
    return *this;
}

Transaction& Transaction::update(const DocumentReference& document, const ValueMap& fields)
{
    add(document, Write::update(document.path(), updatesFromDottedMap(fields)));
    return *this;
}

Transaction& Transaction::update(const DocumentReference& document, std::vector<std::pair<FieldPath, Value>> fields)
{
    add(document, Write::update(document.path(), std::move(fields)));
    return *this;
}

Transaction& Transaction::remove(const DocumentReference& document)
{
    add(document, Write::remove(document.path()));
    return *this;
}

QCoro::Task<void> Transaction::commit()
{
    if (writes_.size() > kMaxWritesPerCommit)
        return failedTask<void>(std::make_exception_ptr(FirestoreException(
            ErrorCode::InvalidArgument, QStringLiteral("A transaction holds at most %1 writes").arg(kMaxWritesPerCommit))));
    // The exchange empties the queue as it hands it over, so a second commit() does not send the
    // same writes again.
    return context_->commit(std::exchange(writes_, {}));
}

}  // namespace vrex::firestore
