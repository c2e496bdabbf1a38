#pragma once

class QAbstractScrollArea;
class QScrollBar;

namespace vrex {

namespace kitScrollBarMetrics {
// The handle in the mode's secondary text colour: at rest, and while hovered or dragged.
inline constexpr double handleOpacity = 0.40;
inline constexpr double activeOpacity = 0.65;
// Between the handle and the bar's sides, and the shortest handle along the bar.
inline constexpr int inset = 3;
inline constexpr int minimumHandle = 32;
}  // namespace kitScrollBarMetrics

// Draws the area's scroll bars as the kit's own in both modes, whatever the desktop's style would
// draw: no arrows and no groove (the page shows through), a rounded handle in the colours of the
// mode of the bar's place. The bars keep the desktop style's width, so what they lie beside stays
// where it was. `PlainScrollArea` does it for itself; a scroll area of another kind calls it once.
void useKitScrollBars(QAbstractScrollArea* area);
void useKitScrollBar(QScrollBar* bar);

// Whether the bar is drawn as the kit's.
bool drawsAsKitScrollBar(const QScrollBar* bar);

}  // namespace vrex
