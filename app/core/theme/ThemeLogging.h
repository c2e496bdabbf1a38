#pragma once

#include <QLoggingCategory>

namespace vrex {

// The theme's log: "vrex.theme". Warnings and errors are on by
// default; debug and info lines only when asked for, e.g. QT_LOGGING_RULES="vrex.theme.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcTheme)

}  // namespace vrex
