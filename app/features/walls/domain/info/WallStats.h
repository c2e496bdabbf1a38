#pragma once

// The figures of a wall's statistics card, from the wall's route documents and its ascent records
// as stored. Every field is read tolerantly: a document of an older version or a hand-made one
// never fails the card.
#include "core/grade/GradeScale.h"
#include "platform/firestore/Value.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex {

struct WallStatsFigures {
    std::int64_t routes = 0;    // route documents, hidden ones too
    std::int64_t climbs = 0;    // records whose `sent` is the boolean true
    std::int64_t flashes = 0;   // of those, the ones with 0 attempts (none stored counts as 0)
    std::int64_t attempts = 0;  // `attempts` summed over every record
    std::optional<int> averageGradeIndex;  // into GradeScales::fontGrades(); none without a gradable route

    bool operator==(const WallStatsFigures&) const = default;
};

// The index of the routes' average grade in the Font list: the mean of the sort keys of 100 or
// more, (mean − 100) / 10 rounded half away from zero and kept within 0..25; none when no route
// has such a key (blank, "?" and project grades have none).
std::optional<int> averageGradeIndex(const std::vector<firestore::ValueMap>& routes);

WallStatsFigures wallStatsFigures(const std::vector<firestore::ValueMap>& routes,
                                  const std::vector<firestore::ValueMap>& ascents);

// The average grade as the card shows it: the Font grade of the index in the scale, or "-".
QString averageGradeLabel(const std::optional<int>& index, GradeScale scale);

}  // namespace vrex
