/*
 * Defines the two providers as a chain, with the Firestore-backed store below and the link service
 * built on top of it.
 */
#include "core/shortlinks/ShortLinkProviders.h"

#include "core/config/AppConfig.h"
#include "core/shortlinks/FirestoreShortLinkStore.h"
#include "core/utils/ShortLinkService.h"

namespace vrex {

const providers::Provider<std::shared_ptr<ShortLinkStore>> shortLinkStoreProvider(
    "shortLinkStoreProvider", [](providers::Ref&) -> std::shared_ptr<ShortLinkStore> {
        return std::make_shared<FirestoreShortLinkStore>(firestore::Firestore::instance());
    });

const providers::Provider<std::shared_ptr<const ShortLinkService>> shortLinkServiceProvider(
    "shortLinkServiceProvider", [](providers::Ref& ref) -> std::shared_ptr<const ShortLinkService> {
        // The store is obtained through its provider and not built here, so an override of that
        // provider reaches the service as well.
        return std::make_shared<const ShortLinkService>(AppConfig::siteHost(), ref.watch(shortLinkStoreProvider));
    });

}  // namespace vrex
