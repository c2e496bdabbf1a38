// The walls of a large app: wall documents as the walls tab reads them (name, place, photos,
// sectors, opening hours, counters; about 1 KB of JSON each) under walls/{wallId}.
#pragma once

#include "bench/firestore/RouteCorpus.h"

#include <vector>

namespace vrex::bench {

std::vector<CorpusDocument> generatedWalls(int count);

}  // namespace vrex::bench
