/*
 * Works out names, ids and removability for a sector list in plain functions that keep no state,
 * take the time as an argument and leave the given list unchanged.
 */
#include "core/walls/sectors/SectorListRules.h"

#include "core/walls/sectors/SectorSlug.h"

#include <algorithm>

namespace vrex {

namespace {

bool sectorListHasId(const std::vector<WallSector>& sectors, const QString& id)
{
    return std::any_of(sectors.begin(), sectors.end(), [&](const WallSector& s) { return s.id == id; });
}

}  // namespace

bool sectorNameTaken(const std::vector<WallSector>& sectors, const QString& name)
{
    return std::any_of(sectors.begin(), sectors.end(), [&](const WallSector& s) {
        // Only case is ignored, not marks: "Štít" and "Stit" are two names, though both have the
        // slug "stit".
        return s.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

QString freeSectorId(const std::vector<WallSector>& sectors, const QString& name)
{
    const QString slug = sectorSlug(name);
    QString id = slug;
    // The bare slug is tried first. With "stit" and "stit-2" in the list, n = 2 is taken and n = 3
    // gives "stit-3".
    for (int n = 2; sectorListHasId(sectors, id); ++n) id = slug + QLatin1Char('-') + QString::number(n);
    return id;
}

bool sectorRemovableOutright(const WallSector& sector, bool hasArea, const QDateTime& now)
{
    return !hasArea || sector.removableAt(now);
}

bool sectorShowsRemove(const WallSector& sector, bool hasArea, bool privileged, const QDateTime& now)
{
    return privileged || sectorRemovableOutright(sector, hasArea, now);
}

std::vector<WallSector> withoutSector(const std::vector<WallSector>& sectors, const QString& id)
{
    std::vector<WallSector> kept;
    kept.reserve(sectors.size());
    for (const WallSector& sector : sectors) {
        if (sector.id != id) kept.push_back(sector);
    }
    return kept;
}

}  // namespace vrex
