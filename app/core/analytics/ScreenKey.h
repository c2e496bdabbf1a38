#pragma once

#include <QString>

namespace vrex {

// The screen key of a router location: its path without query and fragment, at most the first five
// segments, each segment that looks like an id (longer than 14 characters, or 6 or more ASCII
// letters and digits with at least one digit) replaced by ":id", joined with "/"; "home" when no
// segment is left. '/walls/Ab12cd34Ef/route/xyz' gives 'walls/:id/route/xyz'.
QString screenKeyOf(const QString& location);

}  // namespace vrex
