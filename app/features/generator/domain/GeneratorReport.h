#pragma once

#include <QStringList>

namespace vrex {

class PreparedWall;
struct GeneratedRoute;

// Why a generated route came out as it did, in ten or eleven fixed Slovak lines for administrators:
// difficulty and seed, the wall's holds, the move lengths, the grip mix, the steepness rule, the
// shape and corridor, the start, the feet, the dyno (only when one was asked for) and the result.
// The numbers come from the generator's own tuning functions, so the lines explain the route with
// the values it was built from. For a route that was built (no failure, at least one point) on
// `wall`.
QStringList describeGeneration(const GeneratedRoute& route, const PreparedWall& wall);

}  // namespace vrex
