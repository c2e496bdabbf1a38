#pragma once

namespace vrex {

// The source of every random choice the route generator makes. One source serves a whole
// generation and every step draws from it in a fixed order, so a seeded source makes the result a
// function of its seed; tests hand in scripted or counting sources to check that order.
//
// A source is stateful and used by one thread at a time; it is never shared between generations.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // A uniform real in [0, 1).
    virtual double nextDouble() = 0;
    // A uniform whole number in [0, bound); bound must be at least 1 (one draw even for 1).
    virtual int nextInt(int bound) = 0;
    // A fair boolean.
    virtual bool nextBool() = 0;

protected:
    RandomSource() = default;
    RandomSource(const RandomSource&) = default;
    RandomSource& operator=(const RandomSource&) = default;
};

}  // namespace vrex
