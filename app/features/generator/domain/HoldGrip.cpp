/*
 * Converts a hold's grip to and from its stored index and to a text name.
 */
#include "features/generator/domain/HoldGrip.h"

#include <algorithm>

namespace vrex {

HoldGrip holdGripFromIndex(std::int64_t index)
{
    // Clamped while still 64 bits wide, since the enum's eight bits would wrap 256 to 0 (easy); it
    // becomes 2 (hard) instead.
    return static_cast<HoldGrip>(std::clamp<std::int64_t>(index, 0, 2));
}

int holdGripIndex(HoldGrip grip)
{
    return static_cast<int>(grip);
}

QString holdGripText(HoldGrip grip)
{
    switch (grip) {
    case HoldGrip::easy: return QStringLiteral("HoldGrip.easy");
    case HoldGrip::medium: return QStringLiteral("HoldGrip.medium");
    case HoldGrip::hard: return QStringLiteral("HoldGrip.hard");
    }
    return QStringLiteral("HoldGrip.medium");
}

}  // namespace vrex
