#pragma once

namespace vrex::host {

// Sends a standard edit command (undo, redo, cut, copy, paste, selectAll) to the widget that has the
// keyboard focus, when it answers that command; otherwise nothing happens.
struct FirstResponder {
    static bool send(const char* command);
};

}  // namespace vrex::host
