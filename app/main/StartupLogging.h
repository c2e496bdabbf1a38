#pragma once

#include <QLoggingCategory>

namespace vrex {

// Start-up's log: "vrex.startup". Warnings and errors are on by default; where the time to the
// first frame went is an info line, shown with QT_LOGGING_RULES="vrex.startup.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

}  // namespace vrex
