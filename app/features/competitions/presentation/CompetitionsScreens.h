#pragma once

namespace vrex {

class ScreenBuilders;

// The competitions' pages of the route table: the live scoring page ("CompLiveScreen"), the join
// gate and the join link, and the watch page.
void registerCompetitionsScreens(ScreenBuilders& screens);

}  // namespace vrex
