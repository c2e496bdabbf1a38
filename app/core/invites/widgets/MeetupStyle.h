#pragma once

// The look of a meetup category: every screen that shows a category takes its colours and icon here.
#include "core/invites/Invite.h"
#include "core/widgets/Icons.h"

#include <QColor>

namespace vrex {

struct MeetupStyle {
    QColor accent;         // tints the category's icon and label
    QColor gradientStart;  // top left of the date tile and the photo placeholder
    QColor gradientEnd;    // bottom right
    Glyph icon;
};

MeetupStyle meetupStyle(InviteCategory category);

}  // namespace vrex
