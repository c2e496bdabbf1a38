/*
 * Overrides wallRepositoryProvider with a factory that makes a new WallRepositoryImpl each time it
 * runs, over the process-wide Firestore, Auth and Storage instances, which satisfies the
 * constructor's rule that they outlive every operation.
 */
#include "features/walls/data/WallsProviders.h"

#include "core/walls/WallProviders.h"
#include "features/walls/data/WallRepositoryImpl.h"

namespace vrex {

std::vector<providers::Override> wallsSessionOverrides()
{
    std::vector<providers::Override> overrides;
    overrides.push_back(wallRepositoryProvider.overrideWith([](providers::Ref&) -> std::shared_ptr<WallRepository> {
        return std::make_shared<WallRepositoryImpl>(firestore::Firestore::instance(), auth::Auth::instance(),
                                                    storage::Storage::instance());
    }));
    return overrides;
}

}  // namespace vrex
