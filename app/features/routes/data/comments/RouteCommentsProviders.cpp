/*
 * Builds the comments repository and, on top of it, one live stream per pair of wall id and route
 * id. The stream takes the repository through ref.watch, which ties it to that provider; a bad id
 * arrives as a stream error.
 */
#include "features/routes/data/comments/RouteCommentsProviders.h"

namespace vrex {

using providers::Ref;

const providers::Provider<std::shared_ptr<RouteCommentsRepository>> routeCommentsRepositoryProvider(
    "routeCommentsRepositoryProvider",
    [](Ref&) { return std::make_shared<RouteCommentsRepository>(firestore::Firestore::instance()); });

const providers::StreamProviderFamily<std::vector<RouteComment>, QString, QString> routeCommentsProvider(
    "routeCommentsProvider", providers::AutoDispose,
    [](Ref& ref, const QString& wallId, const QString& routeId) -> Stream<std::vector<RouteComment>> {
        return ref.watch(routeCommentsRepositoryProvider)->watch(wallId, routeId);
    });

}  // namespace vrex
