/*
 * Gives the tiles of the home lists their shared parts: following a route's data, laying out the
 * row and wrapping it in a tappable card. A tile keeps a HomeTileRoute, which the watches write to
 * before they call the tile back to redraw.
 */
#include "features/home/presentation/feed/HomeTileRoute.h"

#include "core/social/shield/ShieldProviders.h"
#include "core/widgets/VrexCard.h"
#include "features/home/data/feed/RouteDocProvider.h"
#include "features/home/presentation/common/RouteThumb.h"
#include "features/home/presentation/feed/HomeTileViewer.h"
#include "platform/providers/WidgetRef.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

namespace vrex {

void followHomeTileRoute(QWidget* item, const QString& wallId, const QString& routeId, HomeTileRoute& into,
                         std::function<void()> changed)
{
    // Two watches need the callback, so they share one copy of it, along with any state it holds.
    auto tell = std::make_shared<std::function<void()>>(std::move(changed));
    // The callbacks write through this pointer, so the target must live as long as the watches on
    // item.
    HomeTileRoute* state = &into;
    providers::watch(item, routeDocProvider(wallId, routeId),
                     [state, tell](const providers::AsyncValue<std::optional<firestore::ValueMap>>& value) {
                         if (const auto* route = value.valueOrNull()) {
                             // Sets the outer optional even when the inner one is empty, which is
                             // how a route that doesn't exist differs from one not read yet.
                             state->route = *route;
                             (*tell)();
                         }
                     },
                     [](std::exception_ptr) {});
    providers::watch(item, contentShieldProvider, [state, tell](const ContentShield& shield) {
        // An equal shield changes nothing on screen, so the tile is spared a redraw.
        if (shield == state->shield) return;
        state->shield = shield;
        (*tell)();
    });
}

HomeTileRow buildHomeTileRow(int gap, int lineGap)
{
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    auto* thumb = new RouteThumb(std::nullopt, content);
    row->addWidget(thumb, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(lineGap);
    row->addLayout(column, 1);
    return {content, row, thumb, column};
}

VrexCard* addHomeTileCard(QWidget* tile, QWidget* content, int padding, QString wallId, QString routeId)
{
    auto* card = new VrexCard(content, VrexCard::Options{.padding = QMargins(padding, padding, padding, padding)}, tile);
    // The ids are moved into the handler, so it doesn't depend on the caller's strings.
    card->setOnTap([tile, wallId = std::move(wallId), routeId = std::move(routeId)] { openHomeRoute(tile, wallId, routeId); });
    auto* outer = new QVBoxLayout(tile);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    tile->setFocusProxy(card);
    return card;
}

}  // namespace vrex
