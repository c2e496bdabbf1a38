#include "platform/router/SafeNavigation.h"

#include "platform/router/Navigator.h"
#include "platform/router/Router.h"

namespace vrex::router {

void popOrGo(const QWidget* context, const QString& location)
{
    if (Router* router = Router::maybeOf(context)) {
        if (router->canPop()) router->pop();
        else router->go(location);
        return;
    }
    if (Navigator* navigator = Navigator::maybeOf(context); navigator && navigator->canPop()) navigator->pop();
}

}  // namespace vrex::router
