/*
 * Watches one route and passes each state of its read either to the editor already shown or to the
 * base page.
 */
#include "features/routes/presentation/EditRouteLoader.h"

#include "core/routes/RouteProviders.h"
#include "platform/providers/WidgetRef.h"

namespace vrex {

EditRouteLoader::EditRouteLoader(QString wallId, QString routeId, EditorBuilder editor, EditorUpdate update,
                                 QWidget* parent)
    : EditLoaderPage(parent)
{
    setObjectName(QStringLiteral("EditRouteLoader"));
    providers::watch(this, routeByIdProvider(wallId, routeId),
                     [this, editor = std::move(editor), update = std::move(update)](
                         const providers::AsyncValue<std::optional<ClimbingRoute>>& route) {
                         const std::optional<ClimbingRoute>* loaded = route.valueOrNull();
                         // Two levels can be empty here: the pointer when the read has no value,
                         // the optional when there is no such route. A false from update falls
                         // through to followEntity like the other states.
                         if (update && showing() == Showing::Editor && !route.isLoading() && !route.hasError() && loaded &&
                             *loaded && update(current(), **loaded))
                             return;
                         followEntity(route, editor);
                     });
}

}  // namespace vrex
