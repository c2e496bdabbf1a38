#pragma once

#include "core/router/EditLoaders.h"
#include "core/routes/ClimbingRoute.h"

#include <QString>

#include <functional>

namespace vrex {

// Loads the route of the path (routeByIdProvider) for its editor: the loader while it reads, the
// editor once the route is there, the not-available page when it does not exist or the read failed.
class EditRouteLoader : public EditLoaderPage {
    Q_OBJECT
public:
    using EditorBuilder = std::function<QWidget*(const ClimbingRoute&)>;
    EditRouteLoader(QString wallId, QString routeId, EditorBuilder editor, QWidget* parent = nullptr);
};

}  // namespace vrex
