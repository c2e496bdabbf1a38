/*
 * Keeps one process-wide controller, created on first use, through which each reported commit time
 * reaches the listeners of the shared stream.
 */
#include "platform/firestore/CommitTimes.h"

namespace vrex::firestore {

namespace {
StreamController<Timestamp>& commitTimesController()
{
    static StreamController<Timestamp> controller;
    return controller;
}
}  // namespace

Stream<Timestamp> commitTimes()
{
    return commitTimesController().stream();
}

void reportCommitTime(const Timestamp& committed)
{
    commitTimesController().add(committed);
}

}  // namespace vrex::firestore
