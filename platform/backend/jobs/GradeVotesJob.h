#pragma once

#include "platform/firestore/embedded/EmbeddedBackend.h"

namespace vrex::backend::jobs {

// The climbers' ascent records, indoor and outdoor ("<uid>_<routeId>").
inline constexpr const char* kIndoorAscentPattern = "userRouteStats/{statId}";
inline constexpr const char* kOutdoorAscentPattern = "outdoorStats/{statId}";
// gradeVotes/{routeId}: the community's votes on a route's grade, written by the backend alone.
inline constexpr const char* kGradeVotesCollection = "gradeVotes";

// Keeps the climber's vote on the route of the ascent record at the event's path, as the record
// now stands: a sent record's difficulty opinion is the climber's vote (-1 easier, 0 right, +1
// harder) in `votes` of gradeVotes/{routeId}; a record deleted, not sent or without a known opinion
// has none. The route is the record's `wallId` and `routeId` (an outdoor wall id: a problem); a
// missing route, or one graded "?", is left alone with its votes. When the votes add up to
// 3 + 2 × the steps the grade stands from the author's grade (3, 5, 7, …), or as far below 0, the
// grade moves one step on its scale (harder for more, easier for fewer), the author's grade is kept
// as `authorGrade` on the first move, `gradeByVotes` becomes true, `updatedAt` the server's time,
// and voting starts over: the used votes move to `counted`, where a climber's unchanged opinion
// stays without being counted again; a changed one is a new vote. A grade on no scale, or at the
// end of its scale, keeps the votes and does not move. Running it again, or for an older write,
// changes nothing more. Only records whose id is "<uid>_<routeId>" of their own fields vote.
void keepGradeVotes(firestore::embedded::EmbeddedBackend& backend, const firestore::embedded::TriggerEvent& event);

// Registers keepGradeVotes on both ascent collections.
void registerGradeVoteJobs(firestore::embedded::EmbeddedBackend& backend);

}  // namespace vrex::backend::jobs
