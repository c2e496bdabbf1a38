/*
 * Backs the invites repository provider with an InvitesRepositoryImpl, handed out as the
 * InvitesRepository interface.
 */
#include "features/invites/data/InvitesSessionOverrides.h"

#include "core/invites/InvitesProviders.h"
#include "features/invites/data/InvitesRepositoryImpl.h"
#include "platform/firestore/Firestore.h"
#include "platform/storage/Storage.h"

namespace vrex {

std::vector<providers::Override> invitesSessionOverrides()
{
    std::vector<providers::Override> overrides;
    // Both instances are fetched inside the lambda, so making the list touches neither the
    // database nor the file store.
    overrides.push_back(invitesRepositoryProvider.overrideWith([](providers::Ref&) -> std::shared_ptr<InvitesRepository> {
        return std::make_shared<InvitesRepositoryImpl>(firestore::Firestore::instance(), storage::Storage::instance());
    }));
    return overrides;
}

}  // namespace vrex
