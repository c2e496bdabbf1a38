#pragma once

namespace vrex {

class ScreenBuilders;

// The social graph's pages in the session's route table: the users directory, a public profile
// with its follow lists, the blocked users and the friend-link page.
void registerSocialScreens(ScreenBuilders& screens);

}  // namespace vrex
