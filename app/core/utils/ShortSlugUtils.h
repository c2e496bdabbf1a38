#pragma once

#include <QString>

namespace vrex {

class ShortSlugUtils {
public:
    // The route's short-link slug: five consonant–vowel syllables (ten lower-case letters, never q,
    // w, x or y) taken from the SHA-256 digest of "<wallId>/<routeId>" (or the route id alone when
    // the wall id is empty). The same ids always give the same slug.
    static QString forRoute(const QString& routeId, const QString& wallId);
};

}  // namespace vrex
