#pragma once

#include "features/generator/domain/HoldGrip.h"
#include "platform/firestore/Value.h"

#include <QList>

#include <optional>

namespace vrex {

// One marked hold of a wall template: its centre in photo fractions, its grip, the size of its dot
// (0 small, 1 medium, 2 large) and, when traced, its outline (flat x0, y0, x1, y1, ..., 3 to 24
// points in photo fractions).
struct TemplateHold {
    double x = 0.5;
    double y = 0.5;
    HoldGrip grip = HoldGrip::medium;
    int r = 1;
    std::optional<QList<double>> outline;

    struct Changes {
        std::optional<double> x;
        std::optional<double> y;
        std::optional<HoldGrip> grip;
    };

    // A stored hold map; none without a number in "x" or "y". Never throws.
    static std::optional<TemplateHold> fromMap(const firestore::ValueMap& map);
    // Keys "x", "y" (4 decimals), "d", then "r" when not 1 and "o" when traced.
    firestore::ValueMap toMap() const;
    // `r` is kept; a given x moves the outline with the centre (clamped to the photo).
    TemplateHold copyWith(const Changes& changes) const;

    // The hold's size in photo fractions: the radius of a circle of the outline's area, else the
    // dot's radius for `r`.
    double photoRadius() const;

    friend bool operator==(const TemplateHold&, const TemplateHold&) = default;
};

}  // namespace vrex
