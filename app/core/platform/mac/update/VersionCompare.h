#pragma once

#include <QString>

namespace vrex {

// -1, 0 or 1 as version `a` is below, equal to or above `b`. Each text is split at "."; every
// character that is not a digit is dropped from a part ("v1" is 1, nothing left is 0); parts 1 to 3
// are compared as whole numbers of any length, a missing part counting 0; later parts are ignored.
int compareVersions(const QString& a, const QString& b);

}  // namespace vrex
