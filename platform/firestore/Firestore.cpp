/*
 * Keeps the process-wide database handle and makes references, queries and batches bound to a
 * handle's engine. Start-up must call install() before instance() can succeed. Without an engine
 * the factory methods throw at once, whereas the network switches report the same error through
 * the task they return.
 */
#include "platform/firestore/Firestore.h"

#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/TaskHelpers.h"

namespace vrex::firestore {

namespace {

std::optional<Firestore>& installed()
{
    static std::optional<Firestore> firestore;
    return firestore;
}

}  // namespace

Firestore::Firestore(std::shared_ptr<FirestoreEngine> engine) : engine_(std::move(engine)) {}

Firestore Firestore::instance()
{
    if (!installed())
        throw FirestoreException(ErrorCode::FailedPrecondition, QStringLiteral("No database has been installed"));
    // The caller gets a copy that shares the engine, so it stays usable after uninstall().
    return *installed();
}

void Firestore::install(Firestore firestore)
{
    // Replaces an earlier handle; references and queries already made from that one keep their own
    // engine.
    installed() = std::move(firestore);
}

void Firestore::uninstall()
{
    installed().reset();
}

bool Firestore::isInstalled()
{
    return installed().has_value();
}

const std::shared_ptr<FirestoreEngine>& Firestore::requireEngine() const
{
    if (!engine_) throw FirestoreException(ErrorCode::FailedPrecondition, QStringLiteral("The database has no engine"));
    return engine_;
}

CollectionReference Firestore::collection(const QString& path) const
{
    return CollectionReference(requireEngine(), path);
}

DocumentReference Firestore::doc(const QString& path) const
{
    return DocumentReference(requireEngine(), path);
}

Query Firestore::collectionGroup(const QString& collectionId) const
{
    QueryDefinition definition;
    // Only the group id is set. A non-empty collectionGroup is what makes the definition a group
    // query, and collectionPath stays empty.
    definition.collectionGroup = resource_path::requireSegment(collectionId);
    return Query(requireEngine(), std::move(definition));
}

WriteBatch Firestore::batch() const
{
    return WriteBatch(requireEngine());
}

QCoro::Task<void> Firestore::enableNetwork() const
{
    // The error travels in the task, so a caller awaiting it handles this case like a failure from
    // the engine.
    if (!engine_) return failedTask<void>(std::make_exception_ptr(FirestoreException(ErrorCode::FailedPrecondition, QStringLiteral("The database has no engine"))));
    return engine_->enableNetwork();
}

QCoro::Task<void> Firestore::disableNetwork() const
{
    if (!engine_) return failedTask<void>(std::make_exception_ptr(FirestoreException(ErrorCode::FailedPrecondition, QStringLiteral("The database has no engine"))));
    return engine_->disableNetwork();
}

}  // namespace vrex::firestore
