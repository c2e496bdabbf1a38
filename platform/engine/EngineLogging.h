#pragma once

#include <QLoggingCategory>

namespace vrex::engine {

// The engine's log: "vrex.engine". Warnings and errors are on by
// default; debug and info lines only when asked for, e.g. QT_LOGGING_RULES="vrex.engine.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcEngine)

}  // namespace vrex::engine
