#pragma once

namespace vrex {

class ScreenBuilders;

// The competitions' pages of the route table: the live scoring page ("CompLiveScreen"), the join
// gate and the join link, the watch page, the panel, the creation wizard and the organiser's page
// of one competition ("CompOrganizerDetailScreen").
void registerCompetitionsScreens(ScreenBuilders& screens);

}  // namespace vrex
