#pragma once

#include <QLoggingCategory>

namespace vrex {

// The shared helpers' log (such as an unawaited action that failed): "vrex.utils". Warnings and
// errors are on by default; debug and info lines only when asked for,
// e.g. QT_LOGGING_RULES="vrex.utils.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcUtils)

}  // namespace vrex
