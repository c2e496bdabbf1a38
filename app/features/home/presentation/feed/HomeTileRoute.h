#pragma once

#include "core/social/shield/ContentShield.h"
#include "platform/firestore/Value.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vrex {

class VrexCard;

// What an item of the home lists knows of its route as it changes: the document (unknown until it
// is first read, then none when the route does not exist) and the content shield.
struct HomeTileRoute {
    std::optional<std::optional<firestore::ValueMap>> route;
    ContentShield shield;
};

// Follows the route at wallId/routeId and the content shield into `into` (a member of `item`),
// calling changed after each change. A route that cannot be read keeps what was known.
void followHomeTileRoute(QWidget* item, const QString& wallId, const QString& routeId, HomeTileRoute& into,
                         std::function<void()> changed);

// Puts a tile's content in its card, padded by `padding` on every side, that fills the tile and
// takes its focus; a click, Enter or Space opens the route at wallId/routeId.
VrexCard* addHomeTileCard(QWidget* tile, QWidget* content, int padding, QString wallId, QString routeId);

}  // namespace vrex
