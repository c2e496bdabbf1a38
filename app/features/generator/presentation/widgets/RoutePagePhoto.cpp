#include "features/generator/presentation/widgets/RoutePagePhoto.h"

#include "features/generator/domain/WallTemplate.h"
#include "features/generator/presentation/RoutePhoto.h"

namespace vrex {

RoutePagePhoto routePagePhotoOf(const WallTemplate& wallTemplate)
{
    return {wallTemplate.photoUrl(), wallTemplate.photoW(), wallTemplate.photoH()};
}

RoutePhoto* makePagePhoto(const RoutePhotoContent& content)
{
    auto* photo = new RoutePhoto;
    photo->setContent(content);
    return photo;
}

}  // namespace vrex
