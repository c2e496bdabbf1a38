#pragma once

#include <QString>

#include <cstdint>

namespace vrex {

// How well a template hold can be held; stored by its index (0, 1, 2).
enum class HoldGrip : std::uint8_t {
    easy = 0,    // jugs, big handles, holds at a very good angle
    medium = 1,  // the normal holds, the default
    hard = 2,    // small crimps and edges, very hard pinches, micro pockets
};

// The grip at a stored index, clamped to the known grips.
HoldGrip holdGripFromIndex(std::int64_t index);
int holdGripIndex(HoldGrip grip);

// "HoldGrip.easy", "HoldGrip.medium", "HoldGrip.hard".
QString holdGripText(HoldGrip grip);

}  // namespace vrex
