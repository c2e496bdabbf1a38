/*
 * Prepares a route page's photo: a template becomes an address and a pixel size, these and a
 * proposal become the content, and the content becomes a widget.
 */
#include "features/generator/presentation/widgets/RoutePagePhoto.h"

#include "features/generator/domain/WallTemplate.h"
#include "features/generator/presentation/GeneratorEntry.h"
#include "features/generator/presentation/RoutePhoto.h"

namespace vrex {

RoutePagePhoto routePagePhotoOf(const WallTemplate& wallTemplate)
{
    return {wallTemplate.photoUrl(), wallTemplate.photoW(), wallTemplate.photoH()};
}

RoutePhotoContent pagePhotoContent(const RoutePagePhoto& photo, const GeneratorEntry& entry, PhotoView view)
{
    return {.photoUrl = photo.url, .points = entry.points, .view = view, .band = entry.band, .dyno = entry.dyno};
}

RoutePhoto* makePagePhoto(const RoutePhotoContent& content)
{
    // Made without a parent, so the caller has to give it one or delete it.
    auto* photo = new RoutePhoto;
    photo->setContent(content);
    return photo;
}

}  // namespace vrex
