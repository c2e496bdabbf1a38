#include "features/generator/domain/SeededRandom.h"

#include <stdexcept>

namespace vrex {

namespace {

constexpr std::uint64_t rotl64(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

}  // namespace

std::uint64_t SeededRandom::splitMix64(std::uint64_t& state)
{
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

SeededRandom::SeededRandom(std::int64_t seed)
{
    // The seed's two's-complement bits, so negative seeds are as good as positive ones.
    auto state = static_cast<std::uint64_t>(seed);
    for (std::uint64_t& word : s_) word = splitMix64(state);
}

SeededRandom SeededRandom::fromState(const std::array<std::uint64_t, 4>& state)
{
    SeededRandom random;
    random.s_ = state;
    return random;
}

std::uint64_t SeededRandom::nextRaw()
{
    const std::uint64_t result = rotl64(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl64(s_[3], 45);
    return result;
}

double SeededRandom::nextDouble()
{
    return static_cast<double>(nextRaw() >> 11) * 0x1.0p-53;
}

int SeededRandom::nextInt(int bound)
{
    if (bound < 1) throw std::invalid_argument("SeededRandom::nextInt needs a bound of at least 1");
    // Lemire's method on the output's top 32 bits (a bound is below 2^31): the high word of x * n.
    const auto n = static_cast<std::uint64_t>(bound);
    std::uint64_t m = (nextRaw() >> 32) * n;
    auto low = static_cast<std::uint32_t>(m);
    if (low < n) {
        // 2^32 mod n: products whose low word lies below it would make the small results more likely.
        const auto threshold = static_cast<std::uint32_t>((0x100000000ULL - n) % n);
        while (low < threshold) {
            m = (nextRaw() >> 32) * n;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(m >> 32);
}

bool SeededRandom::nextBool()
{
    return (nextRaw() >> 63) != 0;
}

}  // namespace vrex
