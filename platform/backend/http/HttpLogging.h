#pragma once

#include <QLoggingCategory>

namespace vrex::backend {

// The loopback server's log: "vrex.backend.http". Refused requests are debug lines (status only,
// never a path or query: a download URL carries its token); a handler that failed is a warning.
Q_DECLARE_LOGGING_CATEGORY(lcBackendHttp)

}  // namespace vrex::backend
