/*
 * Shows a favourite route as a skeleton until its document is there, then as a card or as nothing.
 * The route and the viewer are watched separately and either may come first; both end in refresh,
 * which decides from the latest of each.
 */
#include "features/home/presentation/feed/FavoriteRouteItem.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/Skeletons.h"
#include "features/home/domain/feed/RouteFeedCardData.h"
#include "features/home/presentation/feed/HomeTileRoute.h"
#include "features/home/presentation/feed/HomeTileViewer.h"
#include "features/home/presentation/feed/RouteFeedCard.h"

#include <QVBoxLayout>

namespace vrex {

FavoriteRouteItem::FavoriteRouteItem(bool showAge, QString wallId, QString routeId, QWidget* parent)
    : QWidget(parent), showAge_(showAge), wallId_(std::move(wallId)), routeId_(std::move(routeId))
{
    setObjectName(QStringLiteral("favoriteRouteItem"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    skeleton_ = new SkeletonBox(favoriteRouteItemMetrics::skeletonHeight, 20, this);
    column->addWidget(skeleton_);

    // A route that cannot be read keeps the skeleton.
    followHomeTileRoute(this, wallId_, routeId_, followed_, [this] { refresh(); });
    watchHomeViewer(this, [this](const HomeViewer& viewer) {
        viewer_ = viewer;
        refresh();
    });
}

void FavoriteRouteItem::refresh()
{
    const auto& route = followed_.route;
    // An unset outer optional means no answer yet. One that is set but holds no value is an answer
    // without a route, which removes the card below.
    if (!route) return;
    skeleton_->hide();
    const bool shown = route->has_value() && homeRouteShown(**route, routeId_, wallId_, followed_.shield, viewer_);
    if (!shown) {
        // Deleting the card also takes it out of the layout. card_ must be null afterwards, as the
        // test below decides by it whether to update a card or make one, so a route that may be
        // shown again gets a new card.
        delete card_;
        card_ = nullptr;
        return;
    }
    const RouteFeedCardData data = RouteFeedCardData::of(**route, wallId_, routeId_, l10nOf(this)->routeFallbackName());
    if (card_) {
        // An existing card takes the new data in place, so it keeps its position and no second
        // card is added.
        card_->setData(data);
        return;
    }
    card_ = new RouteFeedCard(data, showAge_, this);
    layout()->addWidget(card_);
}

}  // namespace vrex
