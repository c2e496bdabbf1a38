/*
 * Ties the name "ZaruvEvImportScreen" to makeZaruvEvImportScreen, so that the page can be built by
 * name from a route state.
 */
#include "features/zaruvev_import/presentation/ZaruvEvImportScreens.h"

#include "core/router/ScreenBuilders.h"
#include "features/zaruvev_import/presentation/ZaruvEvImportScreen.h"

namespace vrex {

void registerZaruvEvImportScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("ZaruvEvImportScreen"), makeZaruvEvImportScreen);
}

}  // namespace vrex
