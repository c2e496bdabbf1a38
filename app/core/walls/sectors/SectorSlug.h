#pragma once

#include <QString>

namespace vrex {

// The id of a sector made from its name: Slovak letters without their marks, lower case, every run
// of other characters one "-", none at the ends; "sektor" when nothing is left.
QString sectorSlug(const QString& name);

}  // namespace vrex
