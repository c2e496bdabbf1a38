#pragma once

#include "core/photo_look/PhotoLook.h"

#include <QString>

namespace vrex {

class RoutePhoto;
class WallTemplate;
struct GeneratorEntry;
struct RoutePhotoContent;

// The template's photo as the route pages lay it out: its address and its size in pixels (0 when
// not known).
struct RoutePagePhoto {
    QString url;
    int photoW = 0;
    int photoH = 0;

    bool operator==(const RoutePagePhoto&) const = default;
};
RoutePagePhoto routePagePhotoOf(const WallTemplate& wallTemplate);

// What a page's route photo shows of a proposal in that view.
RoutePhotoContent pagePhotoContent(const RoutePagePhoto& photo, const GeneratorEntry& entry, PhotoView view);

// A page's route photo showing the content.
RoutePhoto* makePagePhoto(const RoutePhotoContent& content);

}  // namespace vrex
