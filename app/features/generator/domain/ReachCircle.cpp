/*
 * Reads and writes the calibration circle as a Firestore map, with the default circle filling in
 * for whatever cannot be read.
 */
#include "features/generator/domain/ReachCircle.h"

#include "features/generator/domain/TemplateValues.h"

#include <algorithm>

namespace vrex {

ReachCircle ReachCircle::fromMap(const firestore::Value& value)
{
    const ReachCircle fallback;
    const firestore::ValueMap* map = value.toMap();
    if (!map) return fallback;
    const auto read = [map](const char* key, double otherwise) {
        return templateNumber(map->value(QString::fromLatin1(key))).value_or(otherwise);
    };
    // Clamping happens only here, so a stored r of 0.9 comes back as 0.75, while copyWith takes
    // its values as they are.
    return ReachCircle{std::clamp(read("x", fallback.x), 0.0, 1.0), std::clamp(read("y", fallback.y), 0.0, 1.0),
                       std::clamp(read("r", fallback.r), 0.05, 0.75)};
}

firestore::ValueMap ReachCircle::toMap() const
{
    firestore::ValueMap map;
    map.insert(QStringLiteral("x"), templateRounded(x, 4));
    map.insert(QStringLiteral("y"), templateRounded(y, 4));
    map.insert(QStringLiteral("r"), templateRounded(r, 4));
    return map;
}

ReachCircle ReachCircle::copyWith(const Changes& changes) const
{
    return ReachCircle{changes.x.value_or(x), changes.y.value_or(y), changes.r.value_or(r)};
}

}  // namespace vrex
