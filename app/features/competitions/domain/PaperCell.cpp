/*
 * Turns boulder results into the numbers of a paper scorecard: paperCells looks up each boulder id
 * and passes a found result to paperCellOf, which normalizes it before choosing what to show.
 */
#include "features/competitions/domain/PaperCell.h"

namespace vrex {

namespace {

QString paperNumberText(const std::optional<std::int64_t>& number)
{
    return number ? QString::number(*number) : QStringLiteral("null");
}

}  // namespace

QString PaperCell::toString() const
{
    return QStringLiteral("PaperCell(") + paperNumberText(attempts) + QStringLiteral(", zone ")
           + paperNumberText(zone) + QStringLiteral(", top ") + paperNumberText(top) + QStringLiteral(")");
}

PaperCell paperCellOf(const std::optional<BoulderAttempt>& result)
{
    if (!result) return {};
    const BoulderAttempt fixed = result->normalized();
    // A topped boulder shows its top attempt twice: a top on try 3 with the zone on try 2 gives 3,
    // 2, 3, whereas four failures with that zone give 4, 2, none.
    if (fixed.tops > 0) return PaperCell{fixed.attemptsToTop, fixed.attemptsToZone, fixed.attemptsToTop};
    if (fixed.failedAttempts == 0) return {};
    return PaperCell{fixed.failedAttempts, fixed.zoneAttempts > 0 ? fixed.attemptsToZone : std::nullopt,
                     std::nullopt};
}

std::vector<PaperCell> paperCells(const QStringList& boulderIds, const QHash<QString, BoulderAttempt>& results)
{
    std::vector<PaperCell> cells;
    cells.reserve(static_cast<std::size_t>(boulderIds.size()));
    for (const QString& id : boulderIds) {
        const auto found = results.constFind(id);
        cells.push_back(found == results.cend() ? PaperCell{} : paperCellOf(*found));
    }
    return cells;
}

}  // namespace vrex
