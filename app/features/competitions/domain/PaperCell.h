#pragma once

#include "features/competitions/domain/BoulderAttempt.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex {

// The three numbers the paper scorecard writes into a boulder's column; all none when empty.
struct PaperCell {
    std::optional<std::int64_t> attempts;
    std::optional<std::int64_t> zone;
    std::optional<std::int64_t> top;

    bool isEmpty() const { return !attempts && !zone && !top; }
    // "PaperCell(4, zone 2, top null)".
    QString toString() const;
    bool operator==(const PaperCell&) const = default;
};

// The cell of a result, made self-consistent first; no result, or none without a top and with no
// attempt, gives the empty cell.
PaperCell paperCellOf(const std::optional<BoulderAttempt>& result);

// One cell per boulder id, in the given order; a boulder without a result gets the empty cell.
std::vector<PaperCell> paperCells(const QStringList& boulderIds,
                                  const QHash<QString, BoulderAttempt>& results);

}  // namespace vrex
