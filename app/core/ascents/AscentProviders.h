#pragma once

// The session's ascent records as screens watch them. Everything here lives in the signed-in
// user's container, so no list of one user reaches another; signed out, the user's lists and
// records never deliver (they stay loading). A change of the user or of the outdoor gate starts
// the lists over.
#include "core/ascents/AscentRepository.h"
#include "core/ascents/RouteStat.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vrex {

// The repositories on the default database, kept for the session: the indoor one lists
// userRouteStats, the outdoor one outdoorStats. Either serves single records and a wall's sends of
// both spaces (the id decides the collection).
extern const providers::Provider<std::shared_ptr<AscentRepository>> ascentRepositoryProvider;
extern const providers::Provider<std::shared_ptr<AscentRepository>> outdoorAscentRepositoryProvider;

// Every record of the signed-in user, sent or not, live: the indoor records, followed by the
// outdoor ones while outdoor content is allowed (a failing outdoor list keeps its last list, at
// first none; an indoor error is the provider's error). Kept for the session.
extern const providers::StreamProvider<std::vector<RouteStat>> userRouteStatsProvider;

// The signed-in user's sent records, newest send first: the indoor sends, interleaved by send time
// with the outdoor ones while outdoor content is allowed (failures as for userRouteStatsProvider).
// Kept for the session.
extern const providers::StreamProvider<std::vector<RouteStat>> userSendsProvider;

// How many indoor sends a user has (by uid): the server's count, outdoor sends not counted. Fails
// when the count cannot be asked; disposed when nothing watches it.
extern const providers::FutureProviderFamily<int, QString> userSendCountProvider;

// The signed-in user's record of the route (by route id), none while it does not exist; disposed
// when nothing watches it.
extern const providers::StreamProviderFamily<std::optional<RouteStat>, QString> routeStatProvider;

// Every climber's sent records of the wall (by wall id), whoever is signed in; kept for the
// session once made.
extern const providers::StreamProviderFamily<std::vector<RouteStat>, QString> wallSendsProvider;

// Every climber's sent records of one route (by wall id and route id), whoever is signed in, live
// and in the database's order; disposed when nothing watches them.
extern const providers::StreamProviderFamily<std::vector<RouteStat>, QString, QString> routeSendsProvider;

// The same sends as stored documents (wall id, route id), for a route's statistics, which read a few
// fields of each; disposed when nothing watches it.
extern const providers::StreamProviderFamily<std::vector<firestore::DocumentSnapshot>, QString, QString>
    routeSendDocumentsProvider;

}  // namespace vrex
