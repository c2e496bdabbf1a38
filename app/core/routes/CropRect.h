#pragma once

#include "platform/firestore/Value.h"

#include <optional>

namespace vrex {

// A crop of a photo: its left, top, right and bottom edges as fractions of the photo's width and
// height. The whole photo is (0, 0, 1, 1).
struct CropRect {
    double l = 0;
    double t = 0;
    double r = 1;
    double b = 1;

    struct Changes {
        std::optional<double> l;
        std::optional<double> t;
        std::optional<double> r;
        std::optional<double> b;
    };
    CropRect copyWith(const Changes& changes) const;

    // The stored form: a map of "l", "t", "r", "b".
    firestore::ValueMap toJson() const;

    // Field by field as reals, so a NaN edge makes two rectangles unequal.
    bool operator==(const CropRect&) const = default;
};

}  // namespace vrex
