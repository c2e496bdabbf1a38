#include "host/HeapAllocator.h"

#include <malloc.h>

namespace vrex::host {

void settleHeapAllocator()
{
    // Blocks of 256 KiB and more (decoded photos and their decoding buffers, long lists) are mapped
    // on their own and go back to the system when freed. By default glibc raises this threshold as
    // such blocks are freed, up to 32 MiB, after which they come from the worker threads' arenas and
    // what they leave stays resident: about 35 MB on a walls tab that has decoded its photos.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

}  // namespace vrex::host
