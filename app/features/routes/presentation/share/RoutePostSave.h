#pragma once

#include "features/routes/domain/share/RoutePostData.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex {

// Renders the picture as a PNG and writes it as "<fileName>.png" into the downloads folder (the
// documents folder without one), replacing a file of that name, on workers. Answers the
// confirmation "Image saved: <path>" from the current catalogue, or none when rendering or writing
// failed (logged as "Route post not saved:" with the kind of failure). Goes on to its end when its
// caller has gone.
QCoro::Task<std::optional<QString>> saveRoutePost(RoutePostData data, RoutePostRatio ratio, QString fileName);

}  // namespace vrex
