#pragma once

#include <QLoggingCategory>

namespace vrex::backend {

// The embedded backend's log: "vrex.backend". Warnings and errors are on by default; debug and info
// lines only when asked for, e.g. QT_LOGGING_RULES="vrex.backend.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcBackend)

}  // namespace vrex::backend
