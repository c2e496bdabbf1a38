#include "features/generator/presentation/widgets/RoutePagePhoto.h"

#include "core/widgets/controls/HoldToPeekDetector.h"
#include "features/generator/domain/WallTemplate.h"
#include "features/generator/presentation/WallPhotoView.h"

namespace vrex {

RoutePagePhoto routePagePhotoOf(const WallTemplate& wallTemplate)
{
    return {wallTemplate.photoUrl(), wallTemplate.photoW(), wallTemplate.photoH()};
}

QWidget* RoutePagePhotoSlot::build(const RoutePhotoLook& look) const
{
    QWidget* made = hooks_.make ? hooks_.make(look) : nullptr;
    return made ? made : makeWallPhotoView(look.photoUrl);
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
    photo_ = build(look);
    detector.setChild(photo_);
}

}  // namespace vrex
