#pragma once

#include "core/router/ScreenBuilders.h"

namespace vrex {

// Registers the feedback page (FeedbackScreen, at /feedback).
void registerFeedbackScreens(ScreenBuilders& screens);

}  // namespace vrex
