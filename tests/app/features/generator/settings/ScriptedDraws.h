#pragma once

// A random source that answers from scripts and writes down every draw, for checking the order and
// number of draws.

#include "features/generator/domain/RandomSource.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace vrex::testing {

class ScriptedDraws final : public RandomSource {
public:
    ScriptedDraws(QList<int> ints = {}, QList<double> doubles = {}) : ints_(std::move(ints)), doubles_(std::move(doubles)) {}

    double nextDouble() override
    {
        log_ << QStringLiteral("double");
        if (doubles_.isEmpty()) {
            ADD_FAILURE() << "more reals drawn than scripted";
            return 0;
        }
        return doubles_.takeFirst();
    }
    int nextInt(int bound) override
    {
        log_ << QStringLiteral("int(%1)").arg(bound);
        if (ints_.isEmpty()) {
            ADD_FAILURE() << "more whole numbers drawn than scripted";
            return 0;
        }
        return ints_.takeFirst();
    }
    bool nextBool() override
    {
        log_ << QStringLiteral("bool");
        ADD_FAILURE() << "the settings never draw a boolean";
        return false;
    }

    // Every draw so far: "int(7)", "double", ...
    const QStringList& log() const { return log_; }
    bool scriptUsedUp() const { return ints_.isEmpty() && doubles_.isEmpty(); }

private:
    QList<int> ints_;
    QList<double> doubles_;
    QStringList log_;
};

}  // namespace vrex::testing
