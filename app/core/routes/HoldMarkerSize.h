#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vrex {

// The size of a hold's marker on the photo. Stored by its name, exactly as written here
// (case-sensitive); the radius of each size is the painters'.
enum class HoldMarkerSize { small, medium, large };

// Every size, in order.
inline constexpr std::array<HoldMarkerSize, 3> kHoldMarkerSizes{HoldMarkerSize::small, HoldMarkerSize::medium,
                                                                HoldMarkerSize::large};

// The stored name of the size ("small", "medium", "large").
QString holdMarkerSizeName(HoldMarkerSize size);

// The size stored under exactly this name; none for any other text.
std::optional<HoldMarkerSize> holdMarkerSizeFromName(const QString& name);

}  // namespace vrex
