#pragma once

namespace vrex {

class ScreenBuilders;

// The home feature's pages in the session's route table (the first-run introduction and the home lists' full pages).
void registerHomeScreens(ScreenBuilders& screens);

}  // namespace vrex
