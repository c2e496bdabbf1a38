#pragma once

// The chips of a wall's route list in wrapping lines: the rule chips first, then the tag chips, as
// the list hands them over.
#include "core/widgets/controls/WrapRow.h"

#include <vector>

namespace vrex {

namespace routeListChipRowMetrics {
inline constexpr int spacing = 8;     // between chips of a line
inline constexpr int runSpacing = 6;  // between lines
}  // namespace routeListChipRowMetrics

class RouteListChipRow : public WrapRow {
    Q_OBJECT
public:
    explicit RouteListChipRow(std::vector<QWidget*> chips, QWidget* parent = nullptr);
};

}  // namespace vrex
