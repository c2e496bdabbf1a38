#pragma once

#include <cstddef>
#include <cstdint>

namespace vrex::testing {

// Measures the heap a piece of code takes at its peak, counting every block handed out by malloc
// and its relatives (operator new, Qt's containers and the C library all end there) in this process.
// One measurement at a time; blocks freed during it that were taken before count as returned.
class HeapMeter {
public:
    HeapMeter();
    // The most the heap grew above where it stood when the meter was made, in bytes.
    std::size_t peakGrowth() const;

private:
    std::int64_t baseline_;
};

}  // namespace vrex::testing
