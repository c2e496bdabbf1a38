#pragma once

namespace vrex::host {

// Sets the C library's allocator for a long-running desktop program; call before any thread starts.
void settleHeapAllocator();

}  // namespace vrex::host
