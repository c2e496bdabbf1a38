#include "features/generator/presentation/GeneratorScreens.h"

#include "core/router/ScreenBuilders.h"
#include "features/generator/presentation/editor/frame/TemplateEditorScreen.h"
#include "features/generator/presentation/library/GeneratorLibraryScreen.h"
#include "features/generator/presentation/screen/GeneratorScreen.h"

namespace vrex {

void registerGeneratorScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("GeneratorLibraryScreen"), makeGeneratorLibraryScreen);
    screens.registerScreen(QStringLiteral("GeneratorScreen"), makeGeneratorScreen);
    // Both of its paths: a new template, and an existing one by its id.
    screens.registerScreen(QStringLiteral("TemplateEditorScreen"), makeTemplateEditorScreen);
}

}  // namespace vrex
