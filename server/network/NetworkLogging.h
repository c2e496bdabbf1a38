#pragma once

#include <QLoggingCategory>

namespace vrex::server {

// The shared server's network log: "vrex.server.network". Failed handshakes and cut-off
// connections are debug lines; nothing of a request's path or query (a download URL carries its
// token) is logged.
Q_DECLARE_LOGGING_CATEGORY(lcServerNetwork)

}  // namespace vrex::server
