/*
 * Passes the step back to the router's own popOrGo, arguments unchanged.
 */
#include "core/navigation/NavExtensions.h"

#include "platform/router/SafeNavigation.h"

namespace vrex {

void SafeNavigation::popOrGo(const QWidget* context, const QString& location)
{
    router::popOrGo(context, location);
}

}  // namespace vrex
