#pragma once

#include <functional>

namespace vrex {

// Moments of start-up that only a screen can tell, for the start-up log: the home's lists filled
// (each with its data or its empty state). Start-up asks to hear of it; the home tells. The process
// hears of it once: the first time it is told, later calls do nothing.
void whenHomeFilled(std::function<void()> callback);
void markHomeFilled();

}  // namespace vrex
