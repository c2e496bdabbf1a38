#pragma once

#include "features/generator/presentation/RoutePhotoContent.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace vrex {

class HoldToPeekDetector;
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
using RoutePhotoLook = RoutePhotoContent;

// How the pages make their route photo and show another look on it. Without `make` they show a
// RoutePhoto; with `make` but without `update` a changed look makes the photo again.
struct RoutePhotoHooks {
    std::function<QWidget*(const RoutePhotoLook&)> make;
    std::function<void(QWidget*, const RoutePhotoLook&)> update;
};

// The route photo inside a page's press-and-hold detector: made by the hooks and shown in each
// new look, in place or made again.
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
