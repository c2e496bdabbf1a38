#pragma once

#include "core/router/ScreenBuilders.h"

namespace vrex {

// The meetups pages of the route table: "MeetupsScreen", "MeetupDetailScreen" and
// "MeetupEditorScreen" (new, or the edit of an id).
void registerInvitesScreens(ScreenBuilders& screens);

// The meetups tab: where the editor and the meetup page go when nothing lies under them.
QString meetupsTabLocation();

}  // namespace vrex
