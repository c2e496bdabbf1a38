#pragma once

#include "features/generator/domain/RandomSource.h"
#include "features/generator/domain/WallTemplate.h"

#include "platform/firestore/Value.h"

#include <QList>

#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace vrex::geometrytest {

inline firestore::Value numbers(std::initializer_list<double> values)
{
    firestore::ValueList list;
    for (double v : values)
        list.emplace_back(v);
    return firestore::Value(std::move(list));
}

inline firestore::Value horizontalLine(double left, double right)
{
    return firestore::Value(firestore::ValueMap{{"l", left}, {"r", right}});
}

inline firestore::ValueMap holdMap(double x, double y, int grip = 1, int size = 1)
{
    return firestore::ValueMap{{"x", x}, {"y", y}, {"d", grip}, {"r", size}};
}

inline firestore::Value holdList(std::initializer_list<firestore::ValueMap> holds)
{
    firestore::ValueList list;
    for (const firestore::ValueMap& hold : holds)
        list.emplace_back(hold);
    return firestore::Value(std::move(list));
}

// A template read from its stored form, as every screen gets one.
inline WallTemplate templateOf(firestore::ValueMap data)
{
    return WallTemplate::fromMap(QStringLiteral("t1"), data);
}

// One straight section the camera cannot be solved for (its top is below 0.25 m): every row maps
// to metres linearly, `slope` metres per photo height over the whole photo.
inline firestore::ValueMap linearWall(double slope)
{
    // A section of 1.2 m leaning 80 degrees rises 0.208 m, and spans 1.2 / slope photo heights.
    const double span = 1.2 / slope;
    return firestore::ValueMap{
        {"photoW", 3000},
        {"photoH", 4000},
        {"lengths", numbers({1.2})},
        {"angles", numbers({80})},
        {"bounds", numbers({0.5 + span / 2, 0.5 - span / 2})},
    };
}

// A random source answering from a script, counting what was asked of it; it throws once the
// script is used up so that a test sees every draw it did not expect.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(QList<double> draws, QList<int> wholes = {}, QList<bool> booleans = {})
        : m_draws(std::move(draws))
        , m_wholes(std::move(wholes))
        , m_booleans(std::move(booleans))
    {
    }

    double nextDouble() override
    {
        if (drawsTaken >= m_draws.size())
            throw std::logic_error("unexpected draw");
        return m_draws[drawsTaken++];
    }
    int nextInt(int bound) override
    {
        if (wholesTaken >= m_wholes.size())
            throw std::logic_error("unexpected whole number");
        lastBound = bound;
        return m_wholes[wholesTaken++];
    }
    bool nextBool() override
    {
        if (booleansTaken >= m_booleans.size())
            throw std::logic_error("unexpected boolean");
        return m_booleans[booleansTaken++];
    }

    qsizetype drawsTaken = 0;
    qsizetype wholesTaken = 0;
    qsizetype booleansTaken = 0;
    int lastBound = 0;

private:
    QList<double> m_draws;
    QList<int> m_wholes;
    QList<bool> m_booleans;
};

}  // namespace vrex::geometrytest
