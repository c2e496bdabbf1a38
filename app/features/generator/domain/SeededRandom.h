#pragma once

#include "features/generator/domain/RandomSource.h"

#include <array>
#include <cstdint>

namespace vrex {

// The generator's seeded source: xoshiro256** (Blackman and Vigna), its state filled by four
// outputs of SplitMix64 from the seed. Only integer arithmetic, so a seed gives the same numbers on
// every machine, compiler and thread:
// - a real is the top 53 bits of one output times 2^-53;
// - a whole number below n is the high 32-bit word of (the output's top 32 bits) × n (Lemire's
//   multiply-shift), a product whose low word falls under 2^32 mod n drawn again, so no value is
//   favoured;
// - a boolean is the top bit of one output.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::int64_t seed);

    double nextDouble() override;
    // Throws std::invalid_argument for a bound below 1.
    int nextInt(int bound) override;
    bool nextBool() override;

    // One raw 64-bit output (what the three draws above are made from).
    std::uint64_t nextRaw();

    // The generator started from a given state (not all zero), for checks against published values.
    static SeededRandom fromState(const std::array<std::uint64_t, 4>& state);

    // One SplitMix64 step: advances `state` and returns its output.
    static std::uint64_t splitMix64(std::uint64_t& state);

private:
    SeededRandom() = default;
    std::array<std::uint64_t, 4> s_{};
};

}  // namespace vrex
