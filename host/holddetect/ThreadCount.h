#pragma once

namespace vrex::host {

// How many intra-op threads one model run gets: 2 on a machine with fewer than 3 active
// processors, otherwise one per processor up to 8 (more stops paying off for one image).
int intraOpThreadCount(int activeProcessors);

// The processors this process may run on now.
int activeProcessorCount();

}  // namespace vrex::host
