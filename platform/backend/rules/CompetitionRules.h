#pragma once

#include "platform/backend/rules/AccessRules.h"

namespace vrex::backend::rules {

// The rows of competitions and what hangs below them. Organisers are the competition's creatorId
// and the co-organisers in its coAuthorIds; administrators may do what organisers do.
// - competitions/{compId}: read when signed in; created by a user with the organizer or admin role
//   as its creatorId; changed by organisers (creatorId never); deleted by its creator or an admin.
// - boulders, leaderboard/live and the legacy competitionAttempts: read when signed in; boulders
//   written by organisers; attempts deleted by organisers; the leaderboard written by no client.
// - private/secret (the password digests): read and written by organisers only.
// - scorecards/{uid}: read by its climber and organisers; written by its climber, once joined, in
//   the climber's shape (never the organiser's fields, never clearing finished); organisers correct,
//   lock, add guests and delete.
// - participants/{uid}: created by its user when joinProof equals one of the stored digests;
//   entrants/{uid}: written by their user (the category also by organisers); both read and removed
//   by their user and organisers.
void addCompetitionRules(RuleTable& table);

// Whether the request creates a route of a wall's migration batch: it names a competition in
// sourceCompetitionId that is finished and that the writer organises, it is the writer's route of
// this wall, and the wall's routeCount rises by exactly the number of routes the batch creates on
// the wall. The route rows check the route's co-authors themselves.
bool competitionMigrationRouteCreate(const Request& request);

// How many routes the batch creates in the collection of a wall's routes; -1 when one of them is
// not a migrated route (has no sourceCompetitionId), so a batch larger than one is counted only for
// migrations.
std::int64_t competitionMigratedRoutesCreated(const Request& request, const QString& routesCollection);

}  // namespace vrex::backend::rules
