#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vrex {

// Where the display is kept awake. The desktop backend asks the session's screen saver over D-Bus;
// tests install their own to see the calls.
class KeepAwakeBackend {
public:
    using Cookie = std::uint32_t;
    virtual ~KeepAwakeBackend() = default;
    // Asks for the display to stay on; `done` gets the cookie that ends it, or none when refused or
    // unavailable (no session bus, no screen saver service). `done` may run later.
    virtual void inhibit(const QString& reason, std::function<void(std::optional<Cookie>)> done) = 0;
    virtual void uninhibit(Cookie cookie) = 0;
};

// org.freedesktop.ScreenSaver on the session bus, asked without waiting; nothing without a bus.
std::shared_ptr<KeepAwakeBackend> makeScreenSaverKeepAwakeBackend();

// Keeps the display from sleeping while something the user watches runs (a workout, a competition's
// scoring). One switch for the process: on stays on until off, whoever asked. UI thread only.
class KeepAwake {
public:
    static void enable();
    static void disable();
    // The display is asked to stay awake (or the request is on its way).
    static bool isEnabled();
    // Installs a backend (tests); nullptr brings back the screen saver. An active request of the
    // previous backend is ended first.
    static void setBackend(std::shared_ptr<KeepAwakeBackend> backend);
};

}  // namespace vrex
