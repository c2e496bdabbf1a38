#pragma once

// The geometry of the template editor's drag handles: where each handle of a step sits and what a
// drag does to the template, with its clamps and the smallest gaps between neighbouring lines.
// Pure functions of their inputs, so every rule can be checked without a screen.
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "features/generator/domain/ReachCircle.h"
#include "features/generator/domain/WallTemplate.h"
#include "features/generator/domain/ZoneLine.h"
#include "features/generator/presentation/editor/PhotoMapping.h"
#include "features/generator/presentation/editor/TemplateStep.h"

#include <QColor>
#include <QList>
#include <QPointF>

#include <array>
#include <optional>

namespace vrex::handleDrags {

// Where the three handles of a zone line sit along it (index 0, 1, 2).
inline constexpr std::array<double, 3> kStations{0.08, 0.5, 0.92};
// The side of a handle's square hit box, in canvas pixels.
inline constexpr double kHitBox = 56;
// Section boundaries keep this much of the photo height between them.
inline constexpr double kBoundGap = 0.02;
// The feet line stays this far below a horizontal top line; the lower start line below the upper.
inline constexpr double kFeetTopGap = 0.05;
inline constexpr double kStartGap = 0.04;
// Areas may reach half a photo past each edge.
inline constexpr double kAreaMin = -0.5;
inline constexpr double kAreaMax = 1.5;
// Area handles stay inside the photo by this margin, and this many canvas pixels apart.
inline constexpr double kAreaHandleInset = 0.02;
inline constexpr double kAreaHandlesMinApart = 44;
inline constexpr double kAreaHandlesDrop = 48;

// The start lines of a template that has none.
ZoneLine defaultStartLo();
ZoneLine defaultStartHi();
// The upper start line that goes with a lower one of that orientation.
ZoneLine defaultStartHiFor(bool vertical);

// The photo aspect (width over height), 0.75 when either side is unknown.
double photoAspect(int photoW, int photoH);

// The photo point of station i of the line.
QPointF stationPoint(const ZoneLine& line, int station);
// The coordinate a drag moves the line by: x for a vertical line, y for a horizontal one.
double along(const ZoneLine& line, QPointF photoPoint);

// The boundaries with entry i dragged to y, kept 0.02 from its neighbours and inside the photo;
// none when its neighbours leave it no room.
std::optional<QList<double>> dragBound(const QList<double>& bounds, int index, double y);

// Station 0 or 2 moves that end of the line to v (the other end stays), station 1 shifts the whole
// line so that its middle comes to v.
ZoneLine moveLine(const ZoneLine& line, int station, double value);
// Both ends moved by d, the tilt kept; ends inside 0..1 stay inside.
ZoneLine shiftKeepTilt(const ZoneLine& line, double delta);

// The feet (feetLine) or top line dragged at a station; a horizontal top keeps the feet line
// 0.05 below it.
WallTemplate dragZone(const WallTemplate& wallTemplate, bool feetLine, int station, double value);
// The upper (upperLine) or lower start line dragged at a station; horizontal lines keep 0.04 apart.
WallTemplate dragStart(const WallTemplate& wallTemplate, bool upperLine, int station, double value);

// The centre of an area's vertices and their largest horizontal distance from it (at least 0.02).
struct AreaStats {
    double cx = 0;
    double cy = 0;
    double spread = kAreaHandleInset;
};
AreaStats areaStats(const QList<double>& area);
// Every vertex moved by (to - from), the shift limited so that each stays inside -0.5..1.5.
QList<double> moveArea(const QList<double>& area, QPointF to, QPointF from);
// Scaled about its centre by the horizontal drag of the scale handle from handleX to `to`
// (0.25..4, never past -0.5..1.5).
QList<double> scaleArea(const QList<double>& area, QPointF to, double handleX);

// The reach circle's centre moved to the point (clamped to the photo), its radius kept.
ReachCircle moveReach(const ReachCircle& reach, QPointF to);
// The radius, in photo widths, that puts the radius handle at the point (not clamped).
double reachRadiusTo(const ReachCircle& reach, QPointF to, double aspect);

// The two handles of an area under the mapping: the move handle and the scale handle, kept at
// least 44 canvas pixels apart.
struct AreaHandles {
    QPointF move;   // photo points
    QPointF scale;
};
AreaHandles areaHandles(const QList<double>& area, const PhotoMapping& mapping);

// What a handle moves.
enum class HandleKind { bound, reachCentre, reachRadius, feetLine, topLine, startHi, startLo, areaMove, areaScale };
// The shapes on the knobs.
enum class HandleIcon { none, unfoldMore, openWith, swapHoriz, openInFull };

// One handle of a step: what it moves (the boundary or station index), where it sits, its look.
struct HandleSpec {
    HandleKind kind = HandleKind::bound;
    int index = 0;
    QPointF photoPoint;
    QColor colour;
    HandleIcon icon = HandleIcon::none;
    double size = 26;

    friend bool operator==(const HandleSpec&, const HandleSpec&) = default;
};

// The colours of the zones (the overlay marks them the same way) and of the other handles.
QColor zoneColour(ZoneEdit zone);
inline constexpr QColor kSectionHandleColour = brand::blue;
inline constexpr QColor kReachHandleColour = gripColours::reach;

// What the handles of a step need to know besides the template.
struct HandleContext {
    TemplateStep step = TemplateStep::info;
    ZoneEdit zone = ZoneEdit::start;
    // The selected zone is edited as a drawn area.
    bool areaMode = false;
    bool redrawArea = false;
    PhotoMapping mapping;
};

// The handles of the step, in drawing order (empty on the steps without handles).
QList<HandleSpec> handlesFor(const WallTemplate& wallTemplate, const HandleContext& context);

// The template with the zone's area set, or cleared when none.
WallTemplate withZoneArea(const WallTemplate& wallTemplate, ZoneEdit zone, const std::optional<QList<double>>& area);
// The zone's drawn area, if any.
const std::optional<QList<double>>& zoneArea(const WallTemplate& wallTemplate, ZoneEdit zone);

// The template after the handle was dragged so that its centre belongs at the photo point (values
// outside 0..1 are clamped here); `zone` is the selected zone, whose area the area handles move.
// None for the radius handle, whose radius goes through the reach setter, and when nothing moves.
std::optional<WallTemplate> applyDrag(const WallTemplate& wallTemplate, const HandleSpec& handle, ZoneEdit zone,
                                      QPointF photoPoint);

}  // namespace vrex::handleDrags
