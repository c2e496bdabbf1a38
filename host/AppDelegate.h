#pragma once

namespace vrex::host {

// The program's application-wide settings: names (which also place the saved window frame),
// version, quitting when the main window closes, and the widget style (HostStyle).
struct AppDelegate {
    static constexpr const char* kBundleIdentifier = "com.vrex.sk";
    static constexpr const char* kVersion = "1.12.33";

    static void configure();
};

}  // namespace vrex::host
