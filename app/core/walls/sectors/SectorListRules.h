#pragma once

// What the sectors editor decides about a list of sectors, apart from any view: duplicates, the id
// of a new sector, and which sectors may go without asking.
#include "core/walls/WallEntity.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace vrex {

// Whether a sector of the list has this name, ignoring letter case (štít is Štít).
bool sectorNameTaken(const std::vector<WallSector>& sectors, const QString& name);

// The id of a new sector of that name: its slug, or while that is taken the slug followed by -2,
// -3 and so on.
QString freeSectorId(const std::vector<WallSector>& sectors, const QString& name);

// Whether the sector may be removed without more: while a new area is made (no area yet) or within
// its removal window at `now`.
bool sectorRemovableOutright(const WallSector& sector, bool hasArea, const QDateTime& now);

// Whether the sector shows a delete cross (else the request to delete it): removable outright, or
// the user is the owner account or an administrator.
bool sectorShowsRemove(const WallSector& sector, bool hasArea, bool privileged, const QDateTime& now);

// The list without every sector of that id.
std::vector<WallSector> withoutSector(const std::vector<WallSector>& sectors, const QString& id);

}  // namespace vrex
