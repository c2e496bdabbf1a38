#pragma once

#include <QString>

#include <cstdint>

namespace vrex {

// What a wall template still lacks before routes can be generated on it, in the order they are
// listed to the setter.
enum class TemplateGap : std::uint8_t { name, photo, fewHolds, noTopHold, fewHandHolds };

// "TemplateGap.name", "TemplateGap.photo", ...
QString templateGapText(TemplateGap gap);

}  // namespace vrex
