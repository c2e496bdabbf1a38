#pragma once

namespace vrex {

// The home lists' card columns for a window width: as many columns of at least 380 px with 16 px
// between them as fit between the wide side paddings; at least 1.
int homeColumns(double windowWidth);

// The home lists' side padding for a window width: one column centres at most 900 px, several use
// the wide padding (at most 3000 px of content).
double homeSide(double windowWidth);

}  // namespace vrex
