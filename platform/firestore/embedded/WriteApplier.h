#pragma once

#include "platform/firestore/Snapshots.h"
#include "platform/firestore/Value.h"
#include "platform/firestore/Write.h"

#include <optional>
#include <vector>

namespace vrex::firestore::embedded {

struct ApplyContext {
    // The time a server timestamp resolves to: the commit time, or the local estimate.
    Timestamp serverTime;
    // The server applies writes strictly: an update of a missing document fails "not-found". The
    // local view leaves the document missing instead (the server will reject the write).
    bool strict = true;
    // The local view records the fields that hold estimated server times (in and out: stamps of
    // earlier pending writes that this write overwrites are dropped).
    std::vector<PendingServerTimestamp>* pendingServerTimestamps = nullptr;
};

// The document after the write (none: deleted or still missing). Date-times become timestamps;
// FieldValue instructions are resolved: server time, delete, increment (integers saturate at the
// 64-bit bounds; a double on either side gives a double; a non-number field becomes the operand),
// array union (appends elements not already present) and array remove (removes every equal
// element; a non-list field becomes an empty list). Equality in lists is exact (1 differs from 1.0).
std::optional<ValueMap> applyWrite(const ValueMap* base, const Write& write, const ApplyContext& context);

}  // namespace vrex::firestore::embedded
