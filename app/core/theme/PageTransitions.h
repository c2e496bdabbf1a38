#pragma once

#include "platform/router/PageTransition.h"

#include <chrono>

namespace vrex {

// The theme's transition of standard pages: 200 ms in, 160 ms out; the page's progress curved
// ease-out cubic forward and ease-in cubic in reverse; the incoming page fades in and slides from
// 6 % of its width on the right, or only fades when the platform asks for reduced motion. The page
// underneath does not move. The router animates it (installed by installPlatformTheme).
namespace pageMotion {
inline constexpr std::chrono::milliseconds forward{200};
inline constexpr std::chrono::milliseconds reverse{160};
inline constexpr double slideFromRight = 0.06;
}  // namespace pageMotion

router::Transition vrexPageTransition(bool reducedMotion);

}  // namespace vrex
