#pragma once

#include "core/router/EditLoaders.h"
#include "core/routes/ClimbingRoute.h"

#include <QString>

#include <functional>

namespace vrex {

// Loads the route of the path (routeByIdProvider) for its editor: the loader while it reads, the
// editor once the route is there, the not-available page when it does not exist or the read failed.
// A route read again while the editor is shown goes to `update`, which answers whether the shown
// editor took it; otherwise (or without `update`) a new editor is built.
class EditRouteLoader : public EditLoaderPage {
    Q_OBJECT
public:
    using EditorBuilder = std::function<QWidget*(const ClimbingRoute&)>;
    using EditorUpdate = std::function<bool(QWidget* editor, const ClimbingRoute&)>;
    EditRouteLoader(QString wallId, QString routeId, EditorBuilder editor, EditorUpdate update = {},
                    QWidget* parent = nullptr);
};

}  // namespace vrex
