#pragma once

namespace vrex {

// The process-wide error hooks of the running application, installed first at start-up:
// uncategorised debug printing is silenced (debug lines of a category QT_LOGGING_RULES switches on
// still show); errors Qt reports as critical, pages whose building failed (replaced by
// the friendly error view) and uncaught asynchronous errors go to the crash reporter and then to
// the navigation recovery. The application keeps running. Removed when the app stops.
void installErrorHooks();
void removeErrorHooks();

}  // namespace vrex
