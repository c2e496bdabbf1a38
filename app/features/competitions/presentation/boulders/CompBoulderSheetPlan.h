#pragma once

#include "features/competitions/domain/CompetitionBoulder.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace vrex {

// What the boulder sheet is opened with: an edited boulder keeps its name and `order`; a new one
// is offered the default name of position defaultIndex + 1 and stored with `order` defaultIndex.
struct CompBoulderSheetPlan {
    QString defaultName;
    std::int64_t order = 0;
    bool operator==(const CompBoulderSheetPlan&) const = default;
};

CompBoulderSheetPlan compBoulderSheetPlan(const std::optional<CompetitionBoulder>& editing, int defaultIndex,
                                          const std::function<QString(int number)>& defaultNameOf);

}  // namespace vrex
