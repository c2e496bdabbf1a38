#pragma once

#include <QLoggingCategory>

namespace vrex::channels {

// The channels' log: "vrex.channels". Warnings and errors are on by default; debug and info lines
// only when asked for, e.g. QT_LOGGING_RULES="vrex.channels.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcChannels)

}  // namespace vrex::channels
