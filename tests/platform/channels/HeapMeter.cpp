/*
 * Counts the bytes the process holds on the heap by standing in for the allocator functions and
 * forwarding to glibc's own. Each successful allocation goes through heapMeterTaken, which raises
 * the running total and, if needed, the peak; each release goes through heapMeterReturned. A
 * HeapMeter notes the total when it is made and resets the shared peak to it, so a newer meter
 * ends the measurement of an older one.
 */
#include "tests/platform/channels/HeapMeter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>

#include <malloc.h>

// The test program replaces the C library's allocator entry points with ones that count and pass on
// to the library's own, so that every allocation of every library in the process is seen.
extern "C" {
// Calling these instead of malloc and free keeps the replacements below from calling themselves.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace {

// Initialized at compile time, which matters because malloc is called before constructors of
// globals run.
std::atomic<std::int64_t> heapMeterInUse{0};
std::atomic<std::int64_t> heapMeterPeak{0};

void* heapMeterTaken(void* block)
{
    if (!block) return block;
    // Counts the usable size, not the requested one, since free is not told a size and both sides
    // must use the same figure.
    const auto size = static_cast<std::int64_t>(malloc_usable_size(block));
    const std::int64_t now = heapMeterInUse.fetch_add(size, std::memory_order_relaxed) + size;
    std::int64_t peak = heapMeterPeak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends as soon as this thread has stored its total
    // or another has stored a higher one.
    while (now > peak && !heapMeterPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return block;
}

// Has to run before the block is freed, because the size is read from the block itself.
void heapMeterReturned(void* block)
{
    if (!block) return;
    heapMeterInUse.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size)
{
    return heapMeterTaken(__libc_malloc(size));
}

void* calloc(std::size_t count, std::size_t size)
{
    return heapMeterTaken(__libc_calloc(count, size));
}

void* realloc(void* block, std::size_t size)
{
    // The old size is subtracted first, as the block may be gone after the call. Resizing to 0
    // frees it and returns null, so only a failure with a nonzero size counts it again.
    heapMeterReturned(block);
    void* moved = __libc_realloc(block, size);
    // A failed resize leaves the old block in place.
    if (!moved && block && size != 0) return heapMeterTaken(block), nullptr;
    return heapMeterTaken(moved);
}

void free(void* block)
{
    heapMeterReturned(block);
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    return heapMeterTaken(__libc_memalign(alignment, size));
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return heapMeterTaken(__libc_memalign(alignment, size));
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    // Errors are returned, not put in errno, and leave *out untouched. An alignment of 24 is
    // refused, as 24 & 23 is 16.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* block = heapMeterTaken(__libc_memalign(alignment, size));
    if (!block) return ENOMEM;
    *out = block;
    return 0;
}

void* valloc(std::size_t size)
{
    return heapMeterTaken(__libc_valloc(size));
}

void* pvalloc(std::size_t size)
{
    return heapMeterTaken(__libc_pvalloc(size));
}

}  // extern "C"

namespace vrex::testing {

HeapMeter::HeapMeter() : baseline_(heapMeterInUse.load())
{
    heapMeterPeak.store(baseline_);
}

std::size_t HeapMeter::peakGrowth() const
{
    // Clamped at 0 because a later meter may have reset the peak below this baseline, and a
    // negative difference would turn into a huge size_t.
    return static_cast<std::size_t>(std::max<std::int64_t>(0, heapMeterPeak.load() - baseline_));
}

}  // namespace vrex::testing
