#include "features/generator/presentation/widgets/RoutePagePhoto.h"

#include "core/widgets/controls/HoldToPeekDetector.h"
#include "features/generator/domain/WallTemplate.h"
#include "features/generator/presentation/RoutePhoto.h"

namespace vrex {

RoutePagePhoto routePagePhotoOf(const WallTemplate& wallTemplate)
{
    return {wallTemplate.photoUrl(), wallTemplate.photoW(), wallTemplate.photoH()};
}

QWidget* RoutePagePhotoSlot::build(const RoutePhotoLook& look) const
{
    if (QWidget* made = hooks_.make ? hooks_.make(look) : nullptr) return made;
    auto* photo = new RoutePhoto;
    photo->setContent(look);
    return photo;
}

QWidget* RoutePagePhotoSlot::make(const RoutePhotoLook& look)
{
    look_ = look;
    photo_ = build(look);
    return photo_;
}

void RoutePagePhotoSlot::show(HoldToPeekDetector& detector, const RoutePhotoLook& look)
{
    if (photo_ && look == look_) return;
    look_ = look;
    if (photo_ && hooks_.update) {
        hooks_.update(photo_, look);
        return;
    }
    if (auto* routePhoto = hooks_.make ? nullptr : qobject_cast<RoutePhoto*>(photo_.data())) {
        routePhoto->setContent(look);
        return;
    }
    photo_ = build(look);
    detector.setChild(photo_);
}

}  // namespace vrex
