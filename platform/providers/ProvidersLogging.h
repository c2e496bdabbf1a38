#pragma once

#include <QLoggingCategory>

namespace vrex::providers {

// The provider container's log: "vrex.providers". Warnings and errors are on by
// default; debug and info lines only when asked for, e.g. QT_LOGGING_RULES="vrex.providers.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcProviders)

}  // namespace vrex::providers
