#pragma once

#include <QLoggingCategory>

namespace vrex::router {

// The router's log: "vrex.router". Warnings and errors are on by
// default; debug and info lines only when asked for, e.g. QT_LOGGING_RULES="vrex.router.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcRouter)

}  // namespace vrex::router
