#pragma once

#include "core/routes/ClimbingRoute.h"
#include "core/routes/photos/RoutePhotoPager.h"

#include <QString>

#include <functional>

namespace vrex {

class AddOutdoorPhotoButton;
class RouteFavoriteHeart;

namespace routeDetailPhotoMetrics {
// The corner controls' distance from the edges.
inline constexpr int edge = 12;
inline constexpr int addPhotoHeight = 38;
}  // namespace routeDetailPhotoMetrics

// The route page's photo area: the one photo pager as the route page has it. With photos: one photo
// at a time with the markers of its holds (the frame on the holds when the photo has any), swiped
// sideways when there are two or more (with the one-time nudge), as high as the route page's photo
// rule asks for the shown photo at the window's width (routeDetailMainPhotoHeight of
// routeDetailAreaAspect), growing or shrinking in 150 ms; a tap (or Enter) opens the full-screen
// viewer, whose back button slides here to its photo; a press held shows the photo alone. Over it,
// while not held: the view button and the photo look button at the top left, the favourite heart
// at the top right and, in an outdoor area, the add-photo button at the bottom right. Without
// photos: a 260 px tinted box with the route icon, the heart and the add-photo button. Rounded by
// 20, the photos rounded themselves with the page round them.
//
// The photo chosen is kept through new routes (a photo that goes moves it to the last one).
class RouteDetailPhotoArea : public RoutePhotoPager {
    Q_OBJECT
public:
    RouteDetailPhotoArea(QString wallId, ClimbingRoute route, QWidget* parent = nullptr);

    void setRoute(const ClimbingRoute& route);
    // The width of the window (or content view) the height rule measures.
    void setWindowWidth(double width) { setMeasuredWidth(width); }

    int photoIndex() const { return currentPage(); }
    // Shows that photo, sliding to it; nothing for the one shown.
    void setPhotoIndex(int index) { setCurrentPage(index); }
    // The aspect the height follows.
    double areaAspect() const { return shownAspect(); }
    void setOnPhotoIndexChanged(std::function<void(int)> onChanged) { setOnPageChanged(std::move(onChanged)); }

    RoutePhotoButton* viewButton() const { return viewChip(); }
    RouteFavoriteHeart* heart() const { return heart_; }
    AddOutdoorPhotoButton* addPhotoButton() const { return addPhoto_; }

private:
    void placeAddPhoto();
    void namePages();

    QString wallId_;
    ClimbingRoute route_;
    RouteFavoriteHeart* heart_ = nullptr;
    AddOutdoorPhotoButton* addPhoto_ = nullptr;
};

}  // namespace vrex
