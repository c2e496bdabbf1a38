#pragma once

#include "core/router/ScreenBuilders.h"

namespace vrex {

// Registers the training page (TrainingScreen, at /training, tab 2).
void registerTrainingScreens(ScreenBuilders& screens);

}  // namespace vrex
