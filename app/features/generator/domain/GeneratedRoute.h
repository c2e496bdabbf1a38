#pragma once

#include "features/generator/domain/GeneratorOptions.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <limits>
#include <optional>

namespace vrex {

// The role of a hold in a generated route, in this order.
enum class GenRole : std::uint8_t { start, move, zone, top, foot, dynoFoot };
// A compromise the route was built with, in this order.
enum class GenNote : std::uint8_t { zoneTooShort, mediumGripUsed, noFeetHolds, secondFootMissing, dynoMissing };
// Why no route was built, in this order.
enum class GenFailure : std::uint8_t { fewHolds, cannotBuild, unexpected };

// "GenRole.start", "GenNote.dynoMissing", "GenFailure.fewHolds", ...
QString genRoleText(GenRole role);
QString genNoteText(GenNote note);
QString genFailureText(GenFailure failure);

// One hold of a generated route; all but the role copied from the wall's prepared hold.
struct GenPoint {
    double x = 0;  // photo coordinates of the hold's centre, 0..1
    double y = 0;
    GenRole role = GenRole::move;
    std::optional<QList<double>> outline;  // flat x0, y0, x1, y1, ... in photo coordinates
    int size = 1;                          // marker size index 0..2

    bool operator==(const GenPoint&) const = default;
};

// The jump of a route's dyno, in photo coordinates.
struct DynoInfo {
    QPointF from;                  // the hand that jumps
    QPointF to;                    // the target hold
    std::optional<QPointF> match;  // the other hand at the take-off, none for a one-hand jump
    QList<QPointF> footPoints;     // 1 to 3 feet of the take-off
    double span = 0;               // jump length / reach
    int relax = 0;                 // relax level 0..2 it was found at

    bool operator==(const DynoInfo&) const = default;
};

// A region searched for feet: a quadrilateral in wall metres (across, along-surface), listed
// top-left, top-right, bottom-right, bottom-left; used when a foot was placed for it.
struct GenArea {
    QList<QPointF> polygon;
    bool used = false;

    bool operator==(const GenArea&) const = default;
};

// The result of one generation.
struct GeneratedRoute {
    QList<QPointF> path;            // the guide path, wall metres
    QList<GenArea> areas;           // in the order they were searched
    std::optional<DynoInfo> dynoInfo;
    std::int64_t seed = 0;
    GeneratorOptions options;       // as used (after the campus rule)
    // Start hands, moves (the zone hold as zone), tops, start feet, tracking feet, dyno feet.
    QList<GenPoint> points;
    QList<GenNote> notes;
    double score = -std::numeric_limits<double>::infinity();  // minus the route's cost
    std::optional<GenFailure> failure;                         // none when a route was built

    // Points whose role is move or zone.
    int handMoves() const;

    // The failed result: empty lists, no dyno, score minus infinity.
    static GeneratedRoute failed(GenFailure failure, std::int64_t seed, const GeneratorOptions& options);
};

}  // namespace vrex
