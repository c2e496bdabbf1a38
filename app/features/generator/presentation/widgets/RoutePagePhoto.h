#pragma once

#include "core/photo_look/PhotoLook.h"
#include "core/routes/RoutePoint.h"
#include "features/generator/domain/GeneratedRoute.h"
#include "features/generator/presentation/RouteBand.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

class WallTemplate;

// The template's photo as the route pages lay it out: its address and its size in pixels (0 when
// not known).
struct RoutePagePhoto {
    QString url;
    int photoW = 0;
    int photoH = 0;

    bool operator==(const RoutePagePhoto&) const = default;
};
RoutePagePhoto routePagePhotoOf(const WallTemplate& wallTemplate);

// What a route photo on a page shows: the template's photo with a proposal's holds, band and dyno
// move, in a photo view.
struct RoutePhotoLook {
    QString photoUrl;
    QList<RoutePoint> points;
    PhotoView view = PhotoView::route;
    RouteBandPtr band;
    std::optional<DynoInfo> dyno;

    // Bands by identity, as the painters compare them.
    bool operator==(const RoutePhotoLook&) const = default;
};

// How the pages make their route photo and show another look on it. Without `update` a changed
// look makes the photo again.
struct RoutePhotoHooks {
    std::function<QWidget*(const RoutePhotoLook&)> make;
    std::function<void(QWidget*, const RoutePhotoLook&)> update;
};

}  // namespace vrex

namespace vrex {

class HoldToPeekDetector;

// The route photo inside a page's press-and-hold detector: made by the hooks (the plain wall photo
// when there are none) and shown in each new look, in place or made again.
class RoutePagePhotoSlot {
public:
    explicit RoutePagePhotoSlot(RoutePhotoHooks hooks) : hooks_(std::move(hooks)) {}

    // The first photo, for the detector to wrap.
    QWidget* make(const RoutePhotoLook& look);
    // Shows the look if it differs from the one shown.
    void show(HoldToPeekDetector& detector, const RoutePhotoLook& look);

    QWidget* photo() const { return photo_; }
    const RoutePhotoLook& look() const { return look_; }

private:
    QWidget* build(const RoutePhotoLook& look) const;

    RoutePhotoHooks hooks_;
    QPointer<QWidget> photo_;
    RoutePhotoLook look_;
};

}  // namespace vrex
