#pragma once

#include "platform/firestore/Value.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace vrex::firestore::testing {

// Values at the edges of compareValues' order: every type, numbers where integers and doubles
// meet, NaN, signed zeros and infinities, texts with NUL, surrogate pairs and prefixes, references
// that differ by segment, lists and maps.
inline ValueList edgeValues()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    return {
        Value(),
        false,
        true,
        0,
        -0.0,
        0.0,
        1,
        1.0,
        -1,
        -1.5,
        2.5,
        nan,
        infinity,
        -infinity,
        std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::min(),
        9'007'199'254'740'993,  // 2^53 + 1: no double holds it
        9'007'199'254'740'992.0,
        9.2233720368547758e18,  // 2^63, just past every integer
        -9.2233720368547758e18,
        1e300,
        -1e-300,
        5e-324,
        Timestamp{-1, 999'999'999},
        Timestamp{0, 0},
        Timestamp{100, 5},
        Timestamp{100, 6},
        "",
        "a",
        "ab",
        "b",
        QString(QString(QChar(u'\0')) + QStringLiteral("x")),
        QString(QStringLiteral("a") + QChar(u'\x01')),
        QStringLiteral("\u00e9"),
        QStringLiteral("\U0001F600"),
        QStringLiteral("\uFFFD"),
        Value::bytes(QByteArray()),
        Value::bytes(QByteArray(1, '\0')),
        Value::bytes(QByteArray("\xff", 1)),
        DocumentPathValue{QStringLiteral("walls/w1")},
        DocumentPathValue{QStringLiteral("walls/w1/items/x")},
        DocumentPathValue{QStringLiteral("walls/w1-x")},
        GeoPoint{0, 0},
        GeoPoint{-1, 5},
        GeoPoint{-1, 6},
        ValueList{},
        ValueList{1},
        ValueList{1.0, 2},
        ValueList{"a"},
        ValueList{ValueList{1}},
        ValueMap{},
        ValueMap{{"a", 1}},
        ValueMap{{"a", 1.0}, {"b", 2}},
        ValueMap{{"b", 0}},
    };
}

}  // namespace vrex::firestore::testing
