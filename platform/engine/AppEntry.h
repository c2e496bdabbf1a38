#pragma once

#include "platform/channels/BinaryMessenger.h"

#include <QStringList>

#include <cstdint>

class QWidget;

namespace vrex::engine {

// How far the process had come when the app's entry point was called, in milliseconds since the
// process started, so that the app's start-up log covers the whole wait. Unknown (negative) when
// the host did not say when the process started.
struct LaunchTimes {
    std::int64_t windowMs = -1;   // the host's window made: the engine begins to load the app library
    std::int64_t libraryMs = -1;  // the app library loaded: its entry point is called

    bool known() const { return windowMs >= 0 && libraryMs >= windowMs; }
};

// What the engine hands the app library when it starts it. Both sides are built together; the
// version guards against a stale library found next to a newer program.
struct AppContext {
    static constexpr int kVersion = 2;

    int version = kVersion;
    channels::BinaryMessenger* messenger = nullptr;  // the app side of the channels
    QWidget* root = nullptr;                         // the view the app fills; owned by the engine
    QStringList arguments;                           // the program's command-line arguments
    LaunchTimes launch;
};

// The app library exports these C symbols.
// vrexAppMain starts the app and returns its state; vrexAppStop ends it before the engine goes away.
// vrexAppDetach (optional) tells the app that the program is quitting: the app ends its session (its
// lifecycle becomes detached) and calls detached(context) on the UI thread once it has; it never
// calls after vrexAppStop.
using AppMainFunction = void* (*)(AppContext* context);
using AppStopFunction = void (*)(void* app);
using AppDetachedCallback = void (*)(void* context);
using AppDetachFunction = void (*)(void* app, AppDetachedCallback detached, void* context);
inline constexpr const char* kAppMainSymbol = "vrexAppMain";
inline constexpr const char* kAppStopSymbol = "vrexAppStop";
inline constexpr const char* kAppDetachSymbol = "vrexAppDetach";

}  // namespace vrex::engine
