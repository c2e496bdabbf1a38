#pragma once

// The icons of the public profile: the few the kit's glyph set does not have yet (an open lock,
// repeat arrows and a flash bolt), drawn the kit's way in a 24 by 24 box, and the kit's and the
// shield's that it shows beside them.
#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace vrex::userProfile {

enum class ProfileGlyph { moreVert, flag, block, lockOpen, repeat, flash, checkCircle, timer };

// Draws the glyph into the square in the colour.
void paintProfileGlyph(QPainter& painter, const QRectF& target, ProfileGlyph glyph, const QColor& colour);

// The glyph as an icon (drawn black; paintIcon tints it).
QIcon profileGlyphIcon(ProfileGlyph glyph);

}  // namespace vrex::userProfile
