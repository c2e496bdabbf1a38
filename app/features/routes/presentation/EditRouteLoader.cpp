#include "features/routes/presentation/EditRouteLoader.h"

#include "core/routes/RouteProviders.h"
#include "platform/providers/WidgetRef.h"

namespace vrex {

EditRouteLoader::EditRouteLoader(QString wallId, QString routeId, EditorBuilder editor, QWidget* parent)
    : EditLoaderPage(parent)
{
    setObjectName(QStringLiteral("EditRouteLoader"));
    providers::watch(this, routeByIdProvider(wallId, routeId),
                     [this, editor = std::move(editor)](const providers::AsyncValue<std::optional<ClimbingRoute>>& route) {
                         followEntity(route, editor);
                     });
}

}  // namespace vrex
