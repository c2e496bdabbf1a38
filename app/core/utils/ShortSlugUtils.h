#pragma once

#include <QString>

namespace vrex {

class ShortSlugUtils {
public:
    // The route's short-link slug (links::routeShortSlug, which the access rules check too): ten
    // lower-case letters from the SHA-256 digest of "<wallId>/<routeId>". The same ids always give
    // the same slug.
    static QString forRoute(const QString& routeId, const QString& wallId);
};

}  // namespace vrex
