/*
 * Reads, creates and merges one Firestore document per slug. Each operation first goes through
 * document(), so a slug that is refused as a path segment stops it before any read or write.
 */
#include "core/shortlinks/FirestoreShortLinkStore.h"

#include "platform/firestore/ResourcePath.h"

#include <functional>

namespace vrex {

using firestore::DocumentReference;
using firestore::DocumentSnapshot;
using firestore::ValueMap;

FirestoreShortLinkStore::FirestoreShortLinkStore(firestore::Firestore db) : db_(std::move(db)) {}

DocumentReference FirestoreShortLinkStore::document(const QString& slug) const
{
    return db_.collection(QStringLiteral("shortLinks")).doc(firestore::resource_path::requireSegment(slug));
}

QCoro::Task<std::optional<ValueMap>> FirestoreShortLinkStore::get(QString slug)
{
    const DocumentReference ref = document(slug);
    const DocumentSnapshot snapshot = co_await ref.get();
    // A missing document gives no value, which callers can tell apart from a document that exists
    // with no fields.
    if (!snapshot.exists()) co_return std::optional<ValueMap>();
    co_return std::optional<ValueMap>(snapshot.data());
}

QCoro::Task<void> FirestoreShortLinkStore::create(QString slug, ValueMap fields)
{
    const DocumentReference ref = document(slug);
    std::function<QCoro::Task<void>(firestore::Transaction&)> body =
        [ref, slug, fields](firestore::Transaction& transaction) -> QCoro::Task<void> {
        const DocumentSnapshot existing = co_await transaction.get(ref);
        if (existing.exists()) throw ShortLinkAlreadyExists(slug);
        transaction.set(ref, fields);
    };
    co_await db_.runTransaction<void>(std::move(body));
}

QCoro::Task<void> FirestoreShortLinkStore::merge(QString slug, ValueMap fields)
{
    const DocumentReference ref = document(slug);
    // Merging keeps stored fields that the map does not name, and creates the document if it is
    // missing.
    co_await ref.set(fields, firestore::SetOptions::merge());
}

}  // namespace vrex
