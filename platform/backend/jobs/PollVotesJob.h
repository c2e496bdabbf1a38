#pragma once

#include "platform/firestore/embedded/EmbeddedBackend.h"

namespace vrex::backend::jobs {

// One user's vote in a poll, written once by the voter.
inline constexpr const char* kPollVotePattern = "polls/{pollId}/votes/{uid}";

// Sets `voteCounts` (the decimal option index → how many votes chose it) and `totalVotes` (how many
// votes there are) of polls/{pollId} from the votes stored under it. The counts are made again from
// the votes each time rather than moved by each event, so every vote counts once, a deleted vote
// leaves the count, and a vote whose event was lost (a process ended between the commit and the
// job) is counted by the next count. A poll that does not exist is not made; unchanged counts are
// not written again.
void countPollVotes(firestore::embedded::EmbeddedBackend& backend, const QString& pollId);

// countPollVotes for the poll of the vote at the event's path.
void keepPollVoteCounts(firestore::embedded::EmbeddedBackend& backend, const firestore::embedded::TriggerEvent& event);

// countPollVotes for every poll: at open, for votes written just before a process ended.
void countAllPollVotes(firestore::embedded::EmbeddedBackend& backend);

// Registers keepPollVoteCounts on the votes, and the count of every poll at open.
void registerPollVoteJobs(firestore::embedded::EmbeddedBackend& backend);

}  // namespace vrex::backend::jobs
