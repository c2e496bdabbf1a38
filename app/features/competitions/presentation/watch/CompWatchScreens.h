#pragma once

namespace vrex {

class ScreenBuilders;

// Registers the watch page of a competition ("CompWatchScreen").
void registerCompetitionWatchScreens(ScreenBuilders& screens);

}  // namespace vrex
