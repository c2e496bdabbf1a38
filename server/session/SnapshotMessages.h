#pragma once

#include "platform/firestore/Snapshots.h"
#include "platform/firestore/wire/WireCodec.h"

#include <cstdint>
#include <optional>

namespace vrex::server {

// A query listener's message: every document when whole (the first snapshot), else the changes.
// Each document carries the stored version its snapshot shows; with a resume version, those
// unchanged since it go without their data. `version`: the last commit the message claims to follow.
firestore::wire::WireSnapshot queryMessage(std::int64_t listenId, const firestore::QuerySnapshot& snapshot, bool whole,
                                           std::optional<std::int64_t> resume, std::int64_t version);
firestore::wire::WireSnapshot documentMessage(std::int64_t listenId, const firestore::DocumentSnapshot& snapshot,
                                              std::optional<std::int64_t> resume, std::int64_t version);

firestore::wire::WireDocument wireDocumentOf(const firestore::DocumentSnapshot& snapshot, std::int64_t version = 0);

}  // namespace vrex::server
