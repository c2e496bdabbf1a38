#pragma once

// The pinned routes of the generator: a table of (wall, options, seed) cases and each one's route
// written as JSON (hold ids by role, notes, the dyno, the areas' count and the score's bits in hex).
// The checked-in file tests/fixtures/generator/golden-routes.json holds what they gave when it was
// written; the engine's tests compare against it in-process, on a worker and in a second process.
//
// A deliberate change of the generator's output rewrites it:
//     build-vx/tests/app/features/generator/generator_golden_routes --write tests/fixtures/generator/golden-routes.json
// and the diff of the file shows every route that changed.
#include <QByteArray>

namespace vrex::goldenroutes {

// Every case generated, as the file's text (indented JSON, one case an object, in table order).
QByteArray goldenRoutesJson();

}  // namespace vrex::goldenroutes
