#pragma once

#include <QLoggingCategory>

namespace vrex {

// The widget kit's log: "vrex.widgets". Warnings and errors are on by
// default; debug and info lines only when asked for, e.g. QT_LOGGING_RULES="vrex.widgets.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcWidgets)

}  // namespace vrex
