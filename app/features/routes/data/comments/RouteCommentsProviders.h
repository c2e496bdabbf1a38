#pragma once

// The session's route comments.
#include "features/routes/data/comments/RouteCommentsRepository.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <memory>
#include <vector>

namespace vrex {

// The repository on the default database.
extern const providers::Provider<std::shared_ptr<RouteCommentsRepository>> routeCommentsRepositoryProvider;

// A route's newest 50 comments (by wall id and route id), live; disposed when nothing watches it.
extern const providers::StreamProviderFamily<std::vector<RouteComment>, QString, QString> routeCommentsProvider;

}  // namespace vrex
