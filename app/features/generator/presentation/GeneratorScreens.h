#pragma once

namespace vrex {

class ScreenBuilders;

// Registers the route generator's pages: "GeneratorLibraryScreen", a wall's templates.
void registerGeneratorScreens(ScreenBuilders& screens);

}  // namespace vrex
