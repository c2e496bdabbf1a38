#pragma once

namespace vrex {

class ScreenBuilders;

// The home feature's pages in the session's route table: the home tab, the home lists' full pages
// and the first-run introduction.
void registerHomeScreens(ScreenBuilders& screens);

}  // namespace vrex
