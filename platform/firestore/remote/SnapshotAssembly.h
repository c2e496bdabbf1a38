#pragma once

#include "platform/firestore/Snapshots.h"
#include "platform/firestore/wire/WireCodec.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::firestore::remote {

// A document as a listener holds it between snapshots.
struct HeldDocument {
    QString path;
    std::int64_t version = 0;
    std::shared_ptr<const ValueMap> data;  // null: missing
    bool hasPendingWrites = false;
    std::vector<PendingServerTimestamp> pendingServerTimestamps;
};

struct HeldChange {
    DocumentChange::Type type;
    HeldDocument document;
    int oldIndex;
    int newIndex;
};

// Rebuilds a query listener's result from its snapshot messages: the whole first one, then the
// changes, and on a resumed listen the whole result again with the unchanged documents taken from
// the copies held here.
class QueryAssembly {
public:
    enum class Outcome { Changed, Unchanged, ListenAgain };

    // Applies the message. ListenAgain: it names a kept document this side holds at another
    // version (or not at all), so nothing was applied. Throws DecodeError for changes that do not
    // fit the held result.
    Outcome apply(const wire::WireSnapshot& message);

    const std::vector<HeldDocument>& documents() const { return documents_; }
    // The changes of the last applied message.
    const std::vector<HeldChange>& changes() const { return changes_; }
    bool hasResult() const { return hasResult_; }
    std::int64_t version() const { return version_; }
    bool fromCache() const { return fromCache_; }
    bool hasPendingWrites() const { return hasPendingWrites_; }

private:
    Outcome applyWhole(const wire::WireSnapshot& message);
    void applyChanges(const wire::WireSnapshot& message);

    std::vector<HeldDocument> documents_;
    std::vector<HeldChange> changes_;
    bool hasResult_ = false;
    std::int64_t version_ = 0;
    bool fromCache_ = false;
    bool hasPendingWrites_ = false;
};

// A held copy of a document from a message's document: kept ones from `previous`; none when the
// message keeps a copy this side does not have at that version.
std::optional<HeldDocument> heldDocumentOf(const wire::WireDocument& document, const HeldDocument* previous);

}  // namespace vrex::firestore::remote
