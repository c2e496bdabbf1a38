#pragma once

#include "platform/channels/BinaryMessenger.h"

#include <QStringList>

class QWidget;

namespace vrex::engine {

// What the engine hands the app library when it starts it. Both sides are built together; the
// version guards against a stale library found next to a newer program.
struct AppContext {
    static constexpr int kVersion = 1;

    int version = kVersion;
    channels::BinaryMessenger* messenger = nullptr;  // the app side of the channels
    QWidget* root = nullptr;                         // the view the app fills; owned by the engine
    QStringList arguments;                           // the program's command-line arguments
};

// The app library exports these two C symbols.
// vrexAppMain starts the app and returns its state; vrexAppStop ends it before the engine goes away.
using AppMainFunction = void* (*)(AppContext* context);
using AppStopFunction = void (*)(void* app);
inline constexpr const char* kAppMainSymbol = "vrexAppMain";
inline constexpr const char* kAppStopSymbol = "vrexAppStop";

}  // namespace vrex::engine
