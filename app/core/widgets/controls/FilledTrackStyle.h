#pragma once

#include "core/widgets/controls/SegmentedControl.h"

namespace vrex {

// The sizes of a filled-track look; the colours come from the theme.
struct FilledTrackLook {
    int height = 40;       // the whole control
    int inset = 3;         // between the track's edge and the segments, and between the segments
    double radius = 12;    // the track's corners (the segments' are this minus the inset)
    double textSize = 14;
    int weight = 600;      // the label's, selected or not
    double trackOpacity = 0.06;  // of the strong text colour
    int paddingX = 0;
    int iconSize = 0;
    int iconGap = 0;
};

// A few choices sharing the width on a faint track, the chosen one filled with the primary colour,
// a hovered one tinted like the track (a wall's kind, a share picture's format).
SegmentedControlStyle filledTrackStyle(const FilledTrackLook& look);

}  // namespace vrex
