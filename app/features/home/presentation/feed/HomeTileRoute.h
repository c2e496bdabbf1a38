#pragma once

#include "core/social/shield/ContentShield.h"
#include "platform/firestore/Value.h"

#include <QString>

#include <functional>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace vrex {

class RouteThumb;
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

// A tile's content: a transparent row, parts `gap` apart, of the route's thumbnail (none shown
// yet) and the column of its texts (lines `lineGap` apart) taking the width; what follows the
// column goes into the row after it.
struct HomeTileRow {
    QWidget* content;
    QHBoxLayout* row;
    RouteThumb* thumb;
    QVBoxLayout* column;
};
HomeTileRow buildHomeTileRow(int gap, int lineGap);

// Puts a tile's content in its card, padded by `padding` on every side, that fills the tile and
// takes its focus; a click, Enter or Space opens the route at wallId/routeId.
VrexCard* addHomeTileCard(QWidget* tile, QWidget* content, int padding, QString wallId, QString routeId);

}  // namespace vrex
