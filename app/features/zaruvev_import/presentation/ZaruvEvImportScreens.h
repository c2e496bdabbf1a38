#pragma once

namespace vrex {

class ScreenBuilders;

// Registers the logbook import's page: "ZaruvEvImportScreen".
void registerZaruvEvImportScreens(ScreenBuilders& screens);

}  // namespace vrex
