#pragma once

#include "platform/firestore/FieldPath.h"
#include "platform/firestore/References.h"
#include "platform/firestore/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::firestore {

struct SnapshotMetadata {
    // The snapshot holds local writes that the server has not confirmed yet.
    bool hasPendingWrites = false;
    // The snapshot comes from the local cache, not from an up-to-date server view.
    bool isFromCache = false;
    friend bool operator==(const SnapshotMetadata&, const SnapshotMetadata&) = default;
};

// What data() gives for a server time that a pending local write has not had confirmed: null (as
// the hosted client does by default), the local estimate, or the field's value before the write.
enum class ServerTimestampBehavior { None, Estimate, Previous };

// A field set to FieldValue::serverTimestamp() by a local write the server has not confirmed.
struct PendingServerTimestamp {
    FieldPath field;
    Value previous;  // the value before the write, null when there was none
};

// A document as read at one moment: its fields, or the fact that it does not exist.
class DocumentSnapshot {
public:
    DocumentSnapshot() = default;
    // Engines build snapshots: data holds estimates in place of pending server times; null data
    // means the document does not exist.
    // storedVersion: the version of the stored document these data are, when the engine read them
    // from its store and no local write changed them (0 otherwise).
    DocumentSnapshot(DocumentReference reference, std::shared_ptr<const ValueMap> data, SnapshotMetadata metadata,
                     std::vector<PendingServerTimestamp> pendingServerTimestamps = {}, std::int64_t storedVersion = 0);
    DocumentSnapshot(DocumentReference reference, std::optional<ValueMap> data, SnapshotMetadata metadata);

    QString id() const { return state_ ? state_->reference.id() : QString(); }
    const DocumentReference& reference() const;
    bool exists() const { return state_ && state_->data != nullptr; }
    // The fields (empty when the document does not exist).
    ValueMap data(ServerTimestampBehavior behavior = ServerTimestampBehavior::None) const;
    // One field (null when it or the document is missing).
    Value get(const FieldPath& field, ServerTimestampBehavior behavior = ServerTimestampBehavior::None) const;
    bool contains(const FieldPath& field) const;
    SnapshotMetadata metadata() const { return state_ ? state_->metadata : SnapshotMetadata{}; }

    // For engines and cursors: the data with local estimates for pending server times (null when
    // the document does not exist), shared with the engine.
    const std::shared_ptr<const ValueMap>& rawData() const;
    const std::vector<PendingServerTimestamp>& pendingServerTimestamps() const;
    // For servers: the stored version these data are, or 0 when unknown (a server sends it along, so
    // a client that resumes listening is not sent data it holds).
    std::int64_t storedVersion() const { return state_ ? state_->storedVersion : 0; }

    // Same document, same data (pending server times included) and same metadata.
    friend bool operator==(const DocumentSnapshot& a, const DocumentSnapshot& b);

private:
    struct State {
        DocumentReference reference;
        std::shared_ptr<const ValueMap> data;
        SnapshotMetadata metadata;
        std::vector<PendingServerTimestamp> pendingServerTimestamps;
        std::int64_t storedVersion = 0;
    };
    std::shared_ptr<const State> state_;
};

class DocumentChange {
public:
    enum class Type { Added, Modified, Removed };

    DocumentChange(Type type, DocumentSnapshot document, int oldIndex, int newIndex)
        : type_(type), document_(std::move(document)), oldIndex_(oldIndex), newIndex_(newIndex)
    {
    }

    Type type() const { return type_; }
    const DocumentSnapshot& doc() const { return document_; }
    // The position before the change (-1 when added) and after it (-1 when removed), counted as
    // the changes of one snapshot are applied in order.
    int oldIndex() const { return oldIndex_; }
    int newIndex() const { return newIndex_; }

private:
    Type type_;
    DocumentSnapshot document_;
    int oldIndex_;
    int newIndex_;
};

// The result of a query at one moment, with what changed since the listener's previous snapshot
// (every document counts as added in the first one).
class QuerySnapshot {
public:
    QuerySnapshot() = default;
    QuerySnapshot(Query query, std::vector<DocumentSnapshot> docs, std::vector<DocumentChange> changes,
                  SnapshotMetadata metadata);

    const Query& query() const;
    const std::vector<DocumentSnapshot>& docs() const;
    const std::vector<DocumentChange>& docChanges() const;
    std::size_t size() const { return docs().size(); }
    bool empty() const { return docs().empty(); }
    SnapshotMetadata metadata() const { return state_ ? state_->metadata : SnapshotMetadata{}; }

private:
    struct State {
        Query query;
        std::vector<DocumentSnapshot> docs;
        std::vector<DocumentChange> changes;
        SnapshotMetadata metadata;
    };
    std::shared_ptr<const State> state_;
};

class AggregateQuerySnapshot {
public:
    explicit AggregateQuerySnapshot(std::int64_t count = 0) : count_(count) {}
    std::int64_t count() const { return count_; }

private:
    std::int64_t count_;
};

}  // namespace vrex::firestore
