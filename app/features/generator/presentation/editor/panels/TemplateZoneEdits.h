#pragma once

#include "features/generator/domain/WallTemplate.h"
#include "features/generator/presentation/editor/TemplateStep.h"

#include <optional>

namespace vrex {

// The zone edits of the zones bar, as pure functions of the template: each answers the new
// template, or none when nothing changes. Earlier line positions are not kept.
namespace templateZoneEdits {

// Whether the start band is vertical: startLo's flag, horizontal when it is absent.
bool startVertical(const WallTemplate& wallTemplate);
// The start band as vertical lines at 0.04 and 0.3 (the zone to their right), or as the default
// horizontal lines at 0.9 and 0.66.
std::optional<WallTemplate> withStartVertical(const WallTemplate& wallTemplate, bool vertical);
// The top line as a vertical line at 0.75 (the zone to its right) or a horizontal one at 0.2.
std::optional<WallTemplate> withTopVertical(const WallTemplate& wallTemplate, bool vertical);
// A vertical top line's side: the zone right of a line at 0.75, or left of one at 0.25.
std::optional<WallTemplate> withTopSide(const WallTemplate& wallTemplate, bool toRight);
// The zone's drawn area removed (the zone is edited by its line again).
std::optional<WallTemplate> withoutArea(const WallTemplate& wallTemplate, ZoneEdit zone);
// The template's area of the zone, if any.
const std::optional<QList<double>>& areaOf(const WallTemplate& wallTemplate, ZoneEdit zone);
// The holds whose centre lies in the zone (its area where it has one, else its lines).
int holdsInZone(const WallTemplate& wallTemplate, ZoneEdit zone);

}  // namespace templateZoneEdits

}  // namespace vrex
