#pragma once

#include "platform/firestore/Value.h"

#include <optional>

namespace vrex {

// The arm-span calibration circle on the template photo: centre in photo fractions, radius as a
// fraction of the photo width (0.05..0.75), spanning a climber's reach from hold to hold.
struct ReachCircle {
    double x = 0.5;
    double y = 0.55;
    double r = 0.3;

    struct Changes {
        std::optional<double> x;
        std::optional<double> y;
        std::optional<double> r;
    };

    // Not a map: the default circle; each key a number or its default, clamped. Never throws.
    static ReachCircle fromMap(const firestore::Value& value);
    // Keys "x", "y", "r", each rounded to 4 decimals.
    firestore::ValueMap toMap() const;
    ReachCircle copyWith(const Changes& changes) const;

    friend bool operator==(const ReachCircle&, const ReachCircle&) = default;
};

}  // namespace vrex
