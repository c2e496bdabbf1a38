#pragma once

#include "core/holds/tools/HoldToolChoice.h"
#include "core/routes/HoldType.h"
#include "features/routes/domain/RoutePhotoList.h"

#include <QObject>

#include <functional>

namespace vrex {

// What a route form holds of its photos: the photo list with its holds and the photo being edited,
// and the hold tool (the type given to new holds, the marker size or the loupe, the lasso). The form
// makes one, keeps it as long as the page and reads it when it saves; the photo section, its
// floating tools and the hold count show it and change it through these calls.
class RoutePhotosModel : public QObject {
    Q_OBJECT
public:
    // The create form starts with the start type, the edit form with movement; both with the medium size.
    RoutePhotosModel(RoutePhotoList photos, HoldType holdType, QObject* parent = nullptr);

    const RoutePhotoList& photos() const { return photos_; }
    // Replaces the list (the form opened again on a route); tells photosChanged when it differs.
    void setPhotos(RoutePhotoList photos);
    // Runs one change of the list (a pick, a removal, a crop's result: RoutePhotoList's calls); tells
    // photosChanged when it answered that something changed.
    bool change(const std::function<bool(RoutePhotoList&)>& step);

    HoldType holdType() const { return holdType_; }
    const HoldToolChoice& tool() const { return tool_; }
    // The tool steps every copy of the type chooser and tool strip takes (HoldToolChoice's rules).
    void chooseType(HoldType type);
    void chooseSize(HoldMarkerSize size);
    void chooseLasso();
    void chooseLoupe();
    // The tool as the form sets it (the edit form opened again keeps the type and the lasso and
    // returns to the medium size).
    void setTool(HoldType type, HoldToolChoice tool);

Q_SIGNALS:
    void photosChanged();
    void toolChanged();

private:
    RoutePhotoList photos_;
    HoldType holdType_;
    HoldToolChoice tool_{HoldMarkerSize::medium, false};
};

}  // namespace vrex
