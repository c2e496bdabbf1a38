/*
 * Holds a route form's photo list and hold tool and signals their changes. The choose calls derive
 * a new tool from the current one and all go through setTool, which stays silent when nothing
 * differs.
 */
#include "features/routes/presentation/form/RoutePhotosModel.h"

namespace vrex {

RoutePhotosModel::RoutePhotosModel(RoutePhotoList photos, HoldType holdType, QObject* parent)
    : QObject(parent), photos_(std::move(photos)), holdType_(holdType)
{
}

void RoutePhotosModel::setPhotos(RoutePhotoList photos)
{
    if (photos == photos_) return;
    photos_ = std::move(photos);
    Q_EMIT photosChanged();
}

bool RoutePhotosModel::change(const std::function<bool(RoutePhotoList&)>& step)
{
    // The step works on a copy, so answering false discards whatever it did to the list.
    RoutePhotoList next = photos_;
    if (!step(next)) return false;
    photos_ = std::move(next);
    Q_EMIT photosChanged();
    return true;
}

void RoutePhotosModel::chooseType(HoldType type)
{
    setTool(type, tool_.withTypeChosen());
}

void RoutePhotosModel::chooseSize(HoldMarkerSize size)
{
    setTool(holdType_, tool_.withSize(size));
}

void RoutePhotosModel::chooseLasso()
{
    setTool(holdType_, tool_.withLasso());
}

void RoutePhotosModel::chooseLoupe()
{
    setTool(holdType_, tool_.withLoupe());
}

void RoutePhotosModel::setTool(HoldType type, HoldToolChoice tool)
{
    if (type == holdType_ && tool == tool_) return;
    // Both fields are set before the signal, so listeners read a matching pair.
    holdType_ = type;
    tool_ = tool;
    Q_EMIT toolChanged();
}

}  // namespace vrex
