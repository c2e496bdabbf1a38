#pragma once

// Short spellings of stored values for the route model's tests.
#include "platform/firestore/Value.h"

#include <QString>

#include <initializer_list>

namespace vrex::routetest {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

inline Value text(const char* s) { return Value(QString::fromUtf8(s)); }

inline Value list(std::initializer_list<Value> items) { return Value(ValueList(items)); }

// A list of n numbers, each 0.5.
inline Value numbers(int n)
{
    ValueList items;
    for (int i = 0; i < n; ++i) items.emplace_back(0.5);
    return Value(std::move(items));
}

// A stored hold at (x, y) on the photo.
inline Value hold(double x, double y, int photoIndex = 0)
{
    return Value(ValueMap{{QStringLiteral("x"), x}, {QStringLiteral("y"), y}, {QStringLiteral("photoIndex"), photoIndex}});
}

}  // namespace vrex::routetest
