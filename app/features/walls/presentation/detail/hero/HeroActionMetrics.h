#pragma once

// The sizes of the action row laid over the wall page's hero. Which buttons it shows, and the room
// the hero's title keeps free for them, are the page's rule (wallHeroActions).
#include "features/walls/domain/detail/WallDetailLayout.h"

namespace vrex {

namespace heroActionMetrics {
inline constexpr int buttonSize = 40;
inline constexpr int gap = 8;
// The row's distance from the hero's right and bottom edges.
inline constexpr int margin = 16;
// Between the title block and the row.
inline constexpr int spacing = 12;
// Each optional button takes its width and a gap of the title's room; the info button is always there.
inline constexpr int perOptional = buttonSize + gap;
inline constexpr int baseInset = buttonSize + margin + spacing;
static_assert(perOptional == wallDetailLayoutMetrics::actionInset && baseInset == wallDetailLayoutMetrics::baseInset);
}  // namespace heroActionMetrics

}  // namespace vrex
