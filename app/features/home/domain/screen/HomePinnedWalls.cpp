/*
 * Joins favourite documents with the walls list, giving one tile per document in the same order. A
 * document whose wall is not in the list still gets a tile, filled from the document alone.
 */
#include "features/home/domain/screen/HomePinnedWalls.h"

#include "core/utils/FsParse.h"

#include <QHash>

namespace vrex {

std::vector<HomePinnedWall> homePinnedWalls(const std::vector<firestore::ValueMap>& docs, const WallList& walls,
                                            const std::function<QString(const QString&)>& censor,
                                            const QString& fallbackName)
{
    // Holds pointers into `walls`, valid only while that list is unchanged; the tile takes its own
    // copy of the wall.
    QHash<QString, const WallEntity*> byId;
    for (const WallEntity& wall : walls) byId.insert(wall.id, &wall);
    std::vector<HomePinnedWall> pinned;
    pinned.reserve(docs.size());
    for (const firestore::ValueMap& doc : docs) {
        HomePinnedWall item;
        item.wallId = FsParse::string(doc.value(QStringLiteral("wallId")));
        const std::optional<QString> name = FsParse::nonEmpty(doc.value(QStringLiteral("wallName")));
        // The fallback name passes through `censor` too.
        item.name = censor(name ? *name : fallbackName);
        if (const WallEntity* wall = byId.value(item.wallId)) {
            item.wall = *wall;
            // A known wall without its own cover leaves the URL empty and does not fall back to
            // the document's picture.
            item.pictureUrl = wall->ownCoverPhotoUrl().value_or(QString());
        } else {
            item.pictureUrl = FsParse::string(doc.value(QStringLiteral("wallImageUrl")));
        }
        pinned.push_back(std::move(item));
    }
    return pinned;
}

}  // namespace vrex
