#pragma once

#include <QIcon>

namespace vrex {

// The icons of the friend QR flow, drawn as vectors in the kit's 24 × 24 style (one colour, tinted
// where they are painted, like glyphIcon's).
enum class FriendGlyph {
    qrCode,        // three finder squares and a few data blocks
    personAdd,     // a person with a plus beside it
    autorenew,     // two arrows chasing each other round a circle
    handshake,     // two hands clasped
    chevronRight,  // a chevron pointing right
};

QIcon friendIcon(FriendGlyph glyph);

}  // namespace vrex
