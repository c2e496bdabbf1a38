/*
 * Compares the parsed host as a whole, not by its beginning, so plain http to localhost.example is
 * refused; the port plays no part.
 */
#include "core/platform/mac/update/UpdateAddress.h"

namespace vrex {

bool isAllowedUpdateAddress(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    const QString host = url.host().toLower();
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost");
}

}  // namespace vrex
