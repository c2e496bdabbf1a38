#pragma once

// The one gate of every outdoor list, statistic, favourite and scope: the owner account, an
// administrator (the role, not the mode), or a user whose outdoorAccess/{uid} exists.
#include "platform/async/Stream.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <memory>

namespace vrex {

// Whether the user has been granted outdoor access (the backend maintains outdoorAccess/{uid};
// the app never writes it).
class OutdoorRepository {
public:
    virtual ~OutdoorRepository() = default;
    // Whether outdoorAccess/{uid} exists, live. Errors are swallowed: nothing is delivered for them
    // and the last value stands.
    virtual Stream<bool> watchAccess(QString uid);
};

extern const providers::Provider<std::shared_ptr<OutdoorRepository>> outdoorRepositoryProvider;
// True when the signed-in user may see outdoor content; false while signed out and until the access
// document's first answer.
extern const providers::Provider<bool> outdoorAllowedProvider;

}  // namespace vrex
