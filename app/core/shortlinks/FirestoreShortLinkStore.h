#pragma once

#include "core/utils/ShortLinkStore.h"
#include "platform/firestore/Firestore.h"

namespace vrex {

// The short-link documents `shortLinks/{slug}` in the document database.
class FirestoreShortLinkStore final : public ShortLinkStore {
public:
    explicit FirestoreShortLinkStore(firestore::Firestore db);

    // One read with the default source (the server, or the local cache offline).
    QCoro::Task<std::optional<firestore::ValueMap>> get(QString slug) override;
    // In a transaction that reads the document first, so two writers racing for one slug cannot
    // both create it: the loser gets ShortLinkAlreadyExists. Needs the network.
    QCoro::Task<void> create(QString slug, firestore::ValueMap fields) override;
    QCoro::Task<void> merge(QString slug, firestore::ValueMap fields) override;

private:
    // The document of a slug; a slug that is no single path segment is refused ("invalid-argument").
    firestore::DocumentReference document(const QString& slug) const;

    firestore::Firestore db_;
};

}  // namespace vrex
