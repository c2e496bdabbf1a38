/*
 * Computes changed copies of a template for the zone controls and answers queries about its zones,
 * without touching editor state. The edit functions compare the request with the template first
 * and return nothing when it already holds, so the caller can skip reporting a change. Zone
 * queries treat start as the fallback after the feet and top cases.
 */
#include "features/generator/presentation/editor/panels/TemplateZoneEdits.h"

namespace vrex::templateZoneEdits {

namespace {

// A vertical line has the same x at both ends; toRight tells which side of it is the zone.
ZoneLine templateZoneVertical(double x, bool toRight)
{
    return ZoneLine{.left = x, .right = x, .vertical = true, .toRight = toRight};
}

}  // namespace

bool startVertical(const WallTemplate& wallTemplate)
{
    return wallTemplate.startLo() && wallTemplate.startLo()->vertical;
}

std::optional<WallTemplate> withStartVertical(const WallTemplate& wallTemplate, bool vertical)
{
    // Choosing the current orientation again returns early, so lines that were moved keep their
    // positions instead of jumping back to the defaults.
    if (vertical == startVertical(wallTemplate)) return std::nullopt;
    if (vertical) {
        return wallTemplate.copyWith({.startLo = templateZoneVertical(0.04, true), .startHi = templateZoneVertical(0.3, true)});
    }
    return wallTemplate.copyWith({.startLo = ZoneLine::horizontal(0.9), .startHi = ZoneLine::horizontal(0.66)});
}

std::optional<WallTemplate> withTopVertical(const WallTemplate& wallTemplate, bool vertical)
{
    if (vertical == wallTemplate.top().vertical) return std::nullopt;
    return wallTemplate.copyWith({.top = vertical ? templateZoneVertical(0.75, true) : ZoneLine::horizontal(0.2)});
}

std::optional<WallTemplate> withTopSide(const WallTemplate& wallTemplate, bool toRight)
{
    if (!wallTemplate.top().vertical) return std::nullopt;
    const ZoneLine next = templateZoneVertical(toRight ? 0.75 : 0.25, toRight);
    // Compares the whole line, not just its side: asking for the right builds a line at 0.75 and
    // compares that with the present one.
    if (next == wallTemplate.top()) return std::nullopt;
    return wallTemplate.copyWith({.top = next});
}

// Returns a reference, so the template has to outlive its use.
const std::optional<QList<double>>& areaOf(const WallTemplate& wallTemplate, ZoneEdit zone)
{
    switch (zone) {
    case ZoneEdit::feet: return wallTemplate.feetArea();
    case ZoneEdit::top: return wallTemplate.topArea();
    case ZoneEdit::start: break;
    }
    return wallTemplate.startArea();
}

std::optional<WallTemplate> withoutArea(const WallTemplate& wallTemplate, ZoneEdit zone)
{
    if (!areaOf(wallTemplate, zone)) return std::nullopt;
    // Exactly one flag is true, for instance false, true, false for the feet, so the other zones
    // keep their areas.
    return wallTemplate.copyWith({.clearStartArea = zone == ZoneEdit::start,
                                  .clearFeetArea = zone == ZoneEdit::feet,
                                  .clearTopArea = zone == ZoneEdit::top});
}

int holdsInZone(const WallTemplate& wallTemplate, ZoneEdit zone)
{
    return wallTemplate.countWhere([&](const TemplateHold& hold) {
        switch (zone) {
        case ZoneEdit::feet: return wallTemplate.inFeetZone(hold.x, hold.y);
        case ZoneEdit::top: return wallTemplate.inTopZone(hold.x, hold.y);
        case ZoneEdit::start: break;
        }
        return wallTemplate.inStartZone(hold.x, hold.y);
    });
}

}  // namespace vrex::templateZoneEdits
