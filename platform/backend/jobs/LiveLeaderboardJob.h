#pragma once

#include "platform/firestore/embedded/EmbeddedBackend.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace vrex::backend::jobs {

// The live ranking of a competition is made again at most once per slot of server time: a change
// inside a slot is ranked at the slot's end, together with every other change of that slot.
inline constexpr std::chrono::milliseconds kLiveLeaderboardSlot{15'000};

// The slot boundary at or after the time (milliseconds of server time since the epoch).
std::int64_t liveLeaderboardSlotEndMs(std::int64_t serverMs);

// Makes competitions/{compId}/leaderboard/live again from the competition, its boulders, its
// scorecards and its entrants' categories (liveLeaderboardOf), with the server's authority, for
// version-2 competitions; an unchanged ranking is not written again, and the document goes when the
// competition is gone. A ranking stands until the next slot, so the freeze is judged at the end of
// the current slot. Answers the server time (ms) when the ranking must be made again without any
// change (the start of the slot in which its freeze begins); none when nothing is due.
std::optional<std::int64_t> refreshLiveLeaderboard(firestore::embedded::EmbeddedBackend& backend, const QString& compId);

// Ranks again, at the slot's end, the competition of every write of a competition, its boulders,
// scorecards and entrants, and at the slot of a freeze's start; once the database has opened, every
// version-2 competition that has not ended or whose ranking is missing or not yet final. The slots'
// timers run on the UI thread on the app's clock; the ranking runs on the database thread.
void registerLiveLeaderboardJobs(firestore::embedded::EmbeddedBackend& backend);

}  // namespace vrex::backend::jobs
