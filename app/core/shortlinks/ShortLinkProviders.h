#pragma once

#include "platform/providers/Providers.h"

#include <memory>

namespace vrex {

class ShortLinkService;
class ShortLinkStore;

// The session's short-link documents, in the default database (FirestoreShortLinkStore).
extern const providers::Provider<std::shared_ptr<ShortLinkStore>> shortLinkStoreProvider;

// The session's short links of routes, on the product's site host (AppConfig::siteHost) over the
// session's store.
extern const providers::Provider<std::shared_ptr<const ShortLinkService>> shortLinkServiceProvider;

}  // namespace vrex
