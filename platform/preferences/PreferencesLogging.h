#pragma once

#include <QLoggingCategory>

namespace vrex::preferences {

// The preferences store's log: "vrex.preferences". Warnings and errors are on by
// default; debug and info lines only when asked for, e.g. QT_LOGGING_RULES="vrex.preferences.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcPreferences)

}  // namespace vrex::preferences
