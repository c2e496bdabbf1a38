#pragma once

#include "core/walls/WallEntity.h"
#include "core/walls/WallList.h"
#include "platform/firestore/Value.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vrex {

// What one pinned wall's tile shows, from its favourite document and the wall when the walls list
// has it.
struct HomePinnedWall {
    QString wallId;
    QString name;  // censored for display
    // The wall from the walls list; none when the list does not have it.
    std::optional<WallEntity> wall;
    // The document's picture when the wall is not known, else the wall's own cover.
    QString pictureUrl;
    bool operator==(const HomePinnedWall&) const = default;
};

// The tiles' inputs from the favourite documents (in order) and the walls list, names censored by
// `censor`.
std::vector<HomePinnedWall> homePinnedWalls(const std::vector<firestore::ValueMap>& docs, const WallList& walls,
                                            const std::function<QString(const QString&)>& censor,
                                            const QString& fallbackName);

}  // namespace vrex
