#include "features/generator/presentation/GeneratorScreens.h"

#include "core/router/ScreenBuilders.h"
#include "features/generator/presentation/library/GeneratorLibraryScreen.h"
#include "features/generator/presentation/screen/GeneratorScreen.h"

namespace vrex {

void registerGeneratorScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("GeneratorLibraryScreen"), makeGeneratorLibraryScreen);
    screens.registerScreen(QStringLiteral("GeneratorScreen"), makeGeneratorScreen);
}

}  // namespace vrex
