/*
 * Binds routeRepositoryProvider to a concrete repository for a session. The returned list holds
 * one override, whose lambda ignores its Ref and builds the repository when the provider's body
 * runs, not when the list is made.
 */
#include "features/routes/data/RoutesSessionOverrides.h"

#include "core/routes/RouteProviders.h"
#include "features/routes/data/RouteRepositoryImpl.h"
#include "platform/auth/Auth.h"
#include "platform/firestore/Firestore.h"
#include "platform/storage/Storage.h"

namespace vrex {

std::vector<providers::Override> routesSessionOverrides()
{
    std::vector<providers::Override> overrides;
    overrides.push_back(routeRepositoryProvider.overrideWith([](providers::Ref&) -> std::shared_ptr<RouteRepository> {
        return std::make_shared<RouteRepositoryImpl>(firestore::Firestore::instance(), auth::Auth::instance(),
                                                     storage::Storage::instance());
    }));
    return overrides;
}

}  // namespace vrex
