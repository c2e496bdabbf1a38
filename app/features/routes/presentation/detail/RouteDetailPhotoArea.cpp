/*
 * Fits the general photo pager to the route page by passing it fixed options and filling two of
 * its corners: the favourite heart at the top right and, on outdoor walls, the add-photo button at
 * the bottom right. setRoute feeds a new route's photos and hold points to the base pager and
 * renews the button only when the route's place has changed. route_ is the copy that later updates
 * are compared with.
 */
#include "features/routes/presentation/detail/RouteDetailPhotoArea.h"

#include "core/routes/photos/RoutePhotoControls.h"
#include "core/walls/outdoor_photos/AddOutdoorPhotoButton.h"
#include "core/widgets/controls/SwipePageView.h"
#include "features/routes/domain/detail/RouteDetailLayout.h"
#include "features/routes/presentation/detail/RouteFavoriteHeart.h"
#include "platform/climbing/OutdoorId.h"

namespace vrex {

// The base is initialised before the members, so it reads the photos and points from route before
// route_ takes it by move. The body must use route_, as route has been emptied by then.
RouteDetailPhotoArea::RouteDetailPhotoArea(QString wallId, ClimbingRoute route, QWidget* parent)
    : RoutePhotoPager({.urls = route.imageUrls,
                       .points = route.points,
                       .cornerRadius = routeDetailLayout::photoCornerRadius,
                       .edge = routeDetailPhotoMetrics::edge,
                       .photoCornerRadius = routeDetailLayout::photoCornerRadius,
                       .onSurface = false,
                       .counter = false,
                       .height = routeDetailMainPhotoHeight,
                       .emptyHeight = routeDetailLayout::noPhotoHeight,
                       .slideBack = true},
                      parent),
      wallId_(std::move(wallId)),
      route_(std::move(route))
{
    setObjectName(QStringLiteral("routeDetailPhotoArea"));
    placeholder()->setObjectName(QStringLiteral("routeDetailNoPhoto"));
    viewChip()->setObjectName(QStringLiteral("routeDetailViewButton"));
    namePages();
    heart_ = new RouteFavoriteHeart(route_.id, route_.name, wallId_, this);
    setCornerControl(Qt::TopRightCorner, heart_);
    placeAddPhoto();
}

void RouteDetailPhotoArea::namePages()
{
    // There may be no page view, hence the check; setRoute calls this again after setPhotos so
    // that the view present by then carries the name.
    if (pageView()) pageView()->setObjectName(QStringLiteral("routeDetailPhotoPages"));
}

void RouteDetailPhotoArea::setRoute(const ClimbingRoute& route)
{
    // This must be compared before route_ is overwritten, or the two would always be equal.
    const bool placeChanged = route.sectorId != route_.sectorId || route.id != route_.id;
    route_ = route;
    heart_->setRouteName(route_.name);
    setPhotos(route_.imageUrls, route_.points);
    namePages();
    if (placeChanged) placeAddPhoto();
}

void RouteDetailPhotoArea::placeAddPhoto()
{
    delete addPhoto_;
    addPhoto_ = nullptr;
    if (climbing::isOutdoorId(wallId_)) {
        addPhoto_ = new AddOutdoorPhotoButton(OutdoorPhotoPlace{wallId_, route_.sectorId, route_.id},
                                              routeDetailPhotoMetrics::addPhotoHeight, this);
        addPhoto_->setObjectName(QStringLiteral("routeDetailAddPhoto"));
    }
    // On a wall that is not outdoor addPhoto_ is nullptr here, which replaces the corner's former
    // control with none.
    setCornerControl(Qt::BottomRightCorner, addPhoto_);
}

}  // namespace vrex
