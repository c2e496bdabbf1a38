#pragma once

#include <QStringList>

#include <cstdint>
#include <functional>

namespace vrex {

class PreparedWall;
struct GeneratedRoute;
enum class GenNote : std::uint8_t;
enum class RouteShape : std::uint8_t;

// The words of the report that the screen's catalogue has, in its language: the shape's name and
// the notes' sentences. Without them, the shape's and the notes' value names ("direct",
// "zoneTooShort"). Called on the worker that writes the report.
struct GenerationReportWords {
    std::function<QString(RouteShape)> shape;
    std::function<QString(GenNote)> note;
};

// Why a generated route came out as it did, in ten or eleven fixed lines for administrators:
// difficulty and seed, the wall's holds, the move lengths, the grip mix, the steepness rule, the
// shape and corridor, the start, the feet, the dyno (only when one was asked for) and the result.
// The numbers come from the generator's own tuning functions, so the lines explain the route with
// the values it was built from. For a route that was built (no failure, at least one point) on
// `wall`. The lines' own wording is the tuning's Slovak; the words above come from `words`.
QStringList describeGeneration(const GeneratedRoute& route, const PreparedWall& wall,
                               const GenerationReportWords& words = {});

}  // namespace vrex
