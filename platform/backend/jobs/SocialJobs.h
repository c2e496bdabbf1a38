#pragma once

#include "platform/firestore/embedded/EmbeddedBackend.h"

namespace vrex::backend::jobs {

// Registers the backend jobs of the social graph on the database server: the friend handshake
// (answerFriendScan), the people-search keys of user records (keepSearchKeys), and the lookup of
// private e-mail addresses (keepEmailLookup, removeAccountRecordWithProfile).
void registerSocialJobs(firestore::embedded::EmbeddedBackend& backend);

}  // namespace vrex::backend::jobs
