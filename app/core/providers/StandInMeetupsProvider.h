#pragma once

// A stand-in for what the meetups feature, not built yet, gives the desktop frame: the number of
// unseen meetups. It carries that feature's name and shape and answers its signed-out value, 0; the
// meetups feature replaces this file with its own provider (upcoming meetups of other users created
// after the user last looked at the meetups tab).
#include "platform/providers/Providers.h"

namespace vrex {

// Meetups: how many upcoming meetups of other users the signed-in user has not seen yet (stand-in:
// none).
inline const auto unseenInvitesCountProvider =
    providers::Provider<int>("unseenInvitesCountProvider", providers::AutoDispose, [](providers::Ref&) { return 0; });

}  // namespace vrex
