#pragma once

#include "platform/backend/identity/UpstreamProvider.h"
#include "server/settings/ServerSettings.h"

#include <QString>

#include <memory>

namespace vrex::server {

// The outside OpenID Connect provider the settings name, for the identity provider's sign-in page;
// nullptr without one (`error` left empty), or with the reason in `error` when it cannot be made
// (its secret file unreadable, empty or opened up to others since the settings were read). The
// secret is read here, once, and kept only by the provider.
std::shared_ptr<backend::UpstreamProvider> makeUpstream(const ServerSettings& settings, QString* error);

}  // namespace vrex::server
