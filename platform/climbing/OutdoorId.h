#pragma once

#include <QString>

namespace vrex::climbing {

// True when the id starts with one to four lower-case ASCII letters and "-" ("o-…", imported areas):
// such a wall, and every route of it, lives in the outdoor collections. Every other id is indoor.
bool isOutdoorId(const QString& id);

}  // namespace vrex::climbing
