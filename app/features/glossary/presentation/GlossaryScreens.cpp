/*
 * Hooks the glossary page into the screen table by binding its name to its factory function.
 */
#include "features/glossary/presentation/GlossaryScreens.h"

#include "features/glossary/presentation/GlossaryScreen.h"

namespace vrex {

void registerGlossaryScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("GlossaryScreen"), makeGlossaryScreen);
}

}  // namespace vrex
