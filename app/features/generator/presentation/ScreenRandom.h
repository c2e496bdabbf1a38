#pragma once

#include "features/generator/domain/RandomSource.h"

#include <QRandomGenerator>

#include <cstdint>

namespace vrex {

// The generator screen's one random generator: grade and option picks, seeds and route names all
// draw from it in the order the screen asks, so a seeded one makes a screen's proposals repeatable.
class ScreenRandom final : public RandomSource {
public:
    explicit ScreenRandom(quint32 seed) : generator_(seed) {}

    double nextDouble() override { return generator_.generateDouble(); }
    int nextInt(int bound) override { return static_cast<int>(generator_.bounded(static_cast<quint32>(bound))); }
    bool nextBool() override { return generator_.bounded(2u) == 1u; }
    // A seed for a generator run, 0 .. 2^31 - 1.
    std::int64_t nextSeed() { return static_cast<std::int64_t>(generator_.bounded(0x80000000u)); }

    QRandomGenerator& generator() { return generator_; }

private:
    QRandomGenerator generator_;
};

}  // namespace vrex
