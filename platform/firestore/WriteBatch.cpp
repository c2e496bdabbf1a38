/*
 * Collects writes in memory and hands them to the engine in one call. set(), update() and remove()
 * each build a Write from the document's path and pass it to add(), which checks it before it is
 * queued; they return the batch, so calls can be chained. The first commit() ends the batch's
 * life: from then on add() throws.
 */
#include "platform/firestore/WriteBatch.h"

#include "platform/firestore/FirestoreEngine.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/TaskHelpers.h"

namespace vrex::firestore {

WriteBatch::WriteBatch(std::shared_ptr<FirestoreEngine> engine) : engine_(std::move(engine)) {}

// Throws to the caller at once, unlike commit(), and queues nothing then: writes_ changes only
// after each check has passed.
void WriteBatch::add(const DocumentReference& document, Write write)
{
    if (committed_)
        throw FirestoreException(ErrorCode::FailedPrecondition,
                                 QStringLiteral("A write batch can no longer be used after commit()"));
    if (document.engine() != engine_)
        throw FirestoreException(ErrorCode::InvalidArgument,
                                 QStringLiteral("The document reference belongs to another database"));
    validateWrite(write);
    writes_.push_back(std::move(write));
}

WriteBatch& WriteBatch::set(const DocumentReference& document, const ValueMap& data, SetOptions options)
{
    add(document, Write::set(document.path(), data, std::move(options)));
    return *this;
}

WriteBatch& WriteBatch::update(const DocumentReference& document, const ValueMap& fields)
{
    add(document, Write::update(document.path(), updatesFromDottedMap(fields)));
    return *this;
}

WriteBatch& WriteBatch::update(const DocumentReference& document, std::vector<std::pair<FieldPath, Value>> fields)
{
    add(document, Write::update(document.path(), std::move(fields)));
    return *this;
}

WriteBatch& WriteBatch::remove(const DocumentReference& document)
{
    add(document, Write::remove(document.path()));
    return *this;
}

QCoro::Task<void> WriteBatch::commit()
{
    // Errors found here are caught and come back as a failed task, so a caller meets them when
    // awaiting.
    try {
        if (committed_)
            throw FirestoreException(ErrorCode::FailedPrecondition, QStringLiteral("A write batch commits only once"));
        // Set before the remaining checks, so a batch refused for its size or a missing engine is
        // spent as well.
        committed_ = true;
        if (!engine_) throw FirestoreException(ErrorCode::FailedPrecondition, QStringLiteral("The batch has no database"));
        if (writes_.size() > kMaxWritesPerCommit)
            throw FirestoreException(ErrorCode::InvalidArgument,
                                     QStringLiteral("A batch holds at most %1 writes, not %2")
                                         .arg(kMaxWritesPerCommit)
                                         .arg(writes_.size()));
        // The exchange leaves writes_ empty, so size() is 0 afterwards.
        return engine_->commit(std::exchange(writes_, {}));
    } catch (...) {
        return failedTask<void>(std::current_exception());
    }
}

}  // namespace vrex::firestore
