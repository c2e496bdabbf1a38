#pragma once

#include "platform/providers/Override.h"

#include <vector>

namespace vrex {

// What every session container is given of the invites feature's data: the body of
// invitesRepositoryProvider, an InvitesRepositoryImpl on the process's database and file store.
std::vector<providers::Override> invitesSessionOverrides();

}  // namespace vrex
