#pragma once

namespace vrex {

class ScreenBuilders;

// The accounts feature's pages in the session's route table: the sign-in screen, the trust notice
// and the welcome guide.
void registerAccountScreens(ScreenBuilders& screens);

}  // namespace vrex
