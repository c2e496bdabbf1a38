#include "features/home/presentation/feed/FavoriteRouteItem.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/widgets/Skeletons.h"
#include "features/home/data/feed/RouteDocProvider.h"
#include "features/home/domain/feed/RouteFeedCardData.h"
#include "features/home/presentation/feed/HomeTileViewer.h"
#include "features/home/presentation/feed/RouteFeedCard.h"
#include "platform/providers/WidgetRef.h"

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
    providers::watch(this, routeDocProvider(wallId_, routeId_),
                     [this](const providers::AsyncValue<std::optional<firestore::ValueMap>>& value) {
                         if (const auto* route = value.valueOrNull()) {
                             route_ = *route;
                             refresh();
                         }
                     },
                     [](std::exception_ptr) {});
    providers::watch(this, contentShieldProvider, [this](const ContentShield& shield) {
        if (shield == shield_) return;
        shield_ = shield;
        refresh();
    });
    watchHomeViewer(this, [this](const HomeViewer& viewer) {
        viewer_ = viewer;
        refresh();
    });
}

void FavoriteRouteItem::refresh()
{
    if (!route_) return;
    skeleton_->hide();
    const bool shown = route_->has_value() && homeRouteShown(**route_, routeId_, wallId_, shield_, viewer_);
    if (!shown) {
        delete card_;
        card_ = nullptr;
        return;
    }
    const RouteFeedCardData data = RouteFeedCardData::of(**route_, wallId_, routeId_, l10nOf(this)->routeFallbackName());
    if (card_) {
        card_->setData(data);
        return;
    }
    card_ = new RouteFeedCard(data, showAge_, this);
    layout()->addWidget(card_);
}

}  // namespace vrex
