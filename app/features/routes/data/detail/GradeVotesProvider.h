#pragma once

// The community's votes on a route's grade as the route page reads them: the document
// gradeVotes/{routeId}, which only the backend writes.
#include "platform/async/Stream.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/Value.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <optional>

namespace vrex {

// The votes document's data, live; none while it does not exist. A route id that is no single
// path segment has no document (none at once), so no id reaches another one.
Stream<std::optional<firestore::ValueMap>> watchGradeVotes(firestore::Firestore db, const QString& routeId);

// watchGradeVotes on the default database, by route id; disposed when nothing watches it. A refused
// or failed read is the provider's error.
extern const providers::StreamProviderFamily<std::optional<firestore::ValueMap>, QString> gradeVotesProvider;

}  // namespace vrex
