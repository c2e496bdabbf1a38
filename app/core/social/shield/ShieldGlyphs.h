#pragma once

#include <QIcon>

namespace vrex {

// The icons of reporting and blocking, drawn as vectors in the kit's 24 × 24 outline style (one
// colour, tinted where they are painted, like glyphIcon's).
enum class ShieldGlyph {
    flag,       // an outlined flag on its pole: report
    block,      // a circle struck through: block
    moreVert,   // three dots one above the other: the content menu
    moreHoriz,  // three dots side by side: the content menu in a wide, low slot
};

QIcon shieldIcon(ShieldGlyph glyph);

}  // namespace vrex
