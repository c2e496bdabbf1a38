#pragma once

// Stored template documents for the model's tests.

#include "features/generator/domain/WallTemplate.h"

#include <QString>

namespace vrex::testing {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

inline Value numbers(std::initializer_list<double> values)
{
    ValueList list;
    for (double v : values) list.emplace_back(v);
    return Value(std::move(list));
}

// n numbers in a zig-zag inside the photo.
inline Value numberRun(int n, double base = 0.2)
{
    ValueList list;
    for (int i = 0; i < n; ++i) list.emplace_back(base + 0.01 * (i % 7));
    return Value(std::move(list));
}

inline ValueMap holdMap(double x, double y, int grip = 1)
{
    return ValueMap{{"x", x}, {"y", y}, {"d", grip}};
}

// A template read from a document of only the given fields (and a wall).
inline WallTemplate readTemplate(ValueMap fields)
{
    if (!fields.contains(QStringLiteral("wallId"))) fields.insert(QStringLiteral("wallId"), "wall-1");
    return WallTemplate::fromMap(QStringLiteral("tpl-1"), fields);
}

// A named template with a photo and the given holds (default lines: feet 0.84, top 0.2).
inline WallTemplate readyTemplate(const QList<TemplateHold>& holds)
{
    WallTemplateData d;
    d.id = QStringLiteral("tpl-1");
    d.wallId = QStringLiteral("wall-1");
    d.name = QStringLiteral("Left arete");
    d.photoUrl = QStringLiteral("http://127.0.0.1/walls/wall-1/generator/p.jpg");
    d.holds = holds;
    return WallTemplate(std::move(d));
}

inline TemplateHold holdAt(double x, double y)
{
    TemplateHold hold;
    hold.x = x;
    hold.y = y;
    return hold;
}

}  // namespace vrex::testing
