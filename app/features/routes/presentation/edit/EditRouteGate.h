#pragma once

// The edit page only for those who may edit the route: its author, a co-author, or anyone in the
// administrator mode (EditRouteAccess). Anyone else, and nobody signed in, gets the not-available
// page, since the route's access rules would refuse their writes anyway. The editor is built once
// the signed-in user may use it, and kept while they may.
//
// The host (the route table's builder of the edit page, directly or through the loader) wraps the
// edit screen: new EditRouteGate(route, [](const ClimbingRoute& r) { return new EditRouteScreen(r); }).
#include "core/router/EditLoaders.h"
#include "core/routes/ClimbingRoute.h"

#include <functional>

namespace vrex {

class EditRouteGate : public EditLoaderPage {
    Q_OBJECT
public:
    using EditorBuilder = std::function<QWidget*(const ClimbingRoute&)>;
    EditRouteGate(ClimbingRoute route, EditorBuilder editor, QWidget* parent = nullptr);

private:
    void follow(bool mayOpen);

    ClimbingRoute route_;
    EditorBuilder editor_;
};

}  // namespace vrex
