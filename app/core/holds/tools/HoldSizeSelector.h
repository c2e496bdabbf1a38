#pragma once

#include "core/routes/HoldMarkerSize.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace vrex {

class HoldChoiceChip;

namespace holdSizeSelectorMetrics {
inline constexpr int stripHeight = 40;
inline constexpr int chipHeight = 32;
inline constexpr int chipWidth = 56;
inline constexpr double radius = 12;
// The dot of a size is this many pixels across times the size's factor.
inline constexpr double dotUnit = 8;
inline constexpr double dotFill = 0.45;
inline constexpr double dotRing = 1.5;
inline constexpr double selectedTint = 0.12;
inline constexpr int labelSize = 12;
inline constexpr int gap = 8;
}  // namespace holdSizeSelectorMetrics

// The size factor of each marker size (the dot's diameter is 8 px times it).
double holdMarkerSizeFactor(HoldMarkerSize size);

struct HoldSizeSelectorOptions {
    HoldMarkerSize selected = HoldMarkerSize::medium;
    std::function<void(HoldMarkerSize)> onChanged;
};

// The chooser of the marker size: a scrolling strip 40 px high of three chips (S, M, L), each with
// a blue dot of its size. The host stores what onChanged reports and calls setSelected.
class HoldSizeSelector : public QWidget {
    Q_OBJECT
public:
    explicit HoldSizeSelector(HoldSizeSelectorOptions options, QWidget* parent = nullptr);

    void setSelected(HoldMarkerSize size);
    HoldMarkerSize selected() const { return options_.selected; }
    HoldChoiceChip* chip(HoldMarkerSize size) const { return chips_[static_cast<size_t>(size)]; }

private:
    HoldSizeSelectorOptions options_;
    std::vector<HoldChoiceChip*> chips_;
};

}  // namespace vrex
