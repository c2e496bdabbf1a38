#pragma once

#include <QString>

namespace vrex {

// The grade an outdoor problem is stored and shown with: a Font or V grade of the tables, "?" for
// unknown, and "P" (project) for anything that cannot be read as one ("6a/6b" gives "6A", "3" "4+").
QString vrexGradeOf(const QString& grade);

}  // namespace vrex
