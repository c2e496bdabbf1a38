#pragma once

#include <optional>

namespace vrex {

// One stretch of the wall's profile, from the floor upwards: its length along the surface in metres
// (0.1..30) and its lean in degrees (-45..80; 0 vertical, positive overhanging, negative a slab).
struct WallSection {
    double lengthM = 4.0;
    double angleDeg = 30.0;

    struct Changes {
        std::optional<double> lengthM;
        std::optional<double> angleDeg;
    };

    WallSection copyWith(const Changes& changes) const
    {
        return {changes.lengthM.value_or(lengthM), changes.angleDeg.value_or(angleDeg)};
    }

    friend bool operator==(const WallSection&, const WallSection&) = default;
};

}  // namespace vrex
