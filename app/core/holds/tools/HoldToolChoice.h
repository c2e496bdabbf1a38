#pragma once

#include "core/routes/HoldMarkerSize.h"

#include <optional>

namespace vrex {

// The tool a host of the hold tool strip keeps: the marker size (none is the loupe: the photo can
// only be moved and zoomed) and the lasso flag. Every host applies the strip's taps the same way,
// through these steps.
struct HoldToolChoice {
    std::optional<HoldMarkerSize> size;
    bool lasso = false;

    // A size dot: that size, lasso off.
    HoldToolChoice withSize(HoldMarkerSize chosen) const { return {chosen, false}; }
    // The lasso: on, with the medium size when none was chosen (the lasso's holds need one).
    HoldToolChoice withLasso() const { return {size.value_or(HoldMarkerSize::medium), true}; }
    // The loupe: no size, lasso off.
    HoldToolChoice withLoupe() const { return {std::nullopt, false}; }
    // A hold type chosen while the loupe is on switches to marking with the medium size.
    HoldToolChoice withTypeChosen() const { return {size.value_or(HoldMarkerSize::medium), lasso}; }

    // Whether the photo editor edits holds (a size or the lasso) rather than only moving the photo.
    bool editable() const { return size.has_value() || lasso; }
    bool loupe() const { return !editable(); }
    // The dot shown active: the size, while the lasso is off.
    std::optional<HoldMarkerSize> activeDot() const { return lasso ? std::nullopt : size; }

    bool operator==(const HoldToolChoice&) const = default;
};

}  // namespace vrex
