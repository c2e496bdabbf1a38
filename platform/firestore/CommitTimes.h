#pragma once

#include "platform/async/Stream.h"
#include "platform/firestore/Value.h"

namespace vrex::firestore {

// The server's time of each commit of this process's writes, reported by the engine as the commit's
// answer arrives (before the write's task resolves), so the app can tell how far its own clock is
// off. An engine that is not told the commit time reports nothing. UI thread only.
Stream<Timestamp> commitTimes();
void reportCommitTime(const Timestamp& committed);

}  // namespace vrex::firestore
