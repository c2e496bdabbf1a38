#pragma once

#include <QLoggingCategory>

namespace vrex::server {

// The server's own log: "vrex.server" (its start line, and what stops it).
Q_DECLARE_LOGGING_CATEGORY(lcServer)

}  // namespace vrex::server
