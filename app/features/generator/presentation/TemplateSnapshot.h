#pragma once

#include <QString>

namespace vrex {

// The photo URL without its query: a fresh download token is no new photo. A URL that does not
// parse is kept as it is.
QString photoUrlWithoutQuery(const QString& url);

// Whether two photo URLs name the same photo (equal once their queries are removed).
bool samePhotoUrl(const QString& a, const QString& b);

}  // namespace vrex
