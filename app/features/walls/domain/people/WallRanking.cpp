/*
 * Tallies sends per climber and sorts the tally into a ranking. Names and photos are picked up on
 * the same pass through the records, while the sort and the name fallback follow once all counts
 * are final. The badge functions work from the rank number alone.
 */
#include "features/walls/domain/people/WallRanking.h"

#include <QHash>

#include <algorithm>

namespace vrex {

namespace {

bool wallRankTextIsSet(const std::optional<QString>& text)
{
    return text && !text->trimmed().isEmpty();
}

}  // namespace

std::vector<WallRankEntry> buildRanking(const std::vector<RouteStat>& records)
{
    // The tally in the order climbers enter it; names stay empty until a record carries one.
    std::vector<WallRankEntry> tally;
    // Holds positions rather than pointers, because push_back may move the entries.
    QHash<QString, std::size_t> indexOf;
    indexOf.reserve(qsizetype(records.size()));
    for (const RouteStat& record : records) {
        auto found = indexOf.constFind(record.uid);
        std::size_t index;
        if (found == indexOf.constEnd()) {
            index = tally.size();
            indexOf.insert(record.uid, index);
            tally.push_back(WallRankEntry{.uid = record.uid});
        } else {
            index = *found;
        }
        WallRankEntry& entry = tally[index];
        ++entry.count;
        if (wallRankTextIsSet(record.userName)) entry.name = *record.userName;
        if (wallRankTextIsSet(record.userPhotoUrl)) entry.photoUrl = record.userPhotoUrl;
    }
    // Stability keeps equal counts in order of entry: sends by A, B, B, C give B, A, C.
    std::stable_sort(tally.begin(), tally.end(),
                     [](const WallRankEntry& a, const WallRankEntry& b) { return a.count > b.count; });
    for (WallRankEntry& entry : tally) {
        // Done last, since any later record may still bring a name.
        if (entry.name.isEmpty()) entry.name = entry.uid;
    }
    return tally;
}

bool rankHasMedal(int rank)
{
    return rank >= 1 && rank <= 3;
}

QString rankBadgeText(int rank)
{
    switch (rank) {
    case 1:
        return QStringLiteral("\U0001F947");
    case 2:
        return QStringLiteral("\U0001F948");
    case 3:
        return QStringLiteral("\U0001F949");
    default:
        // Ranks below 1 land here as well, so 0 gives "#0".
        return QStringLiteral("#") + QString::number(rank);
    }
}

}  // namespace vrex
