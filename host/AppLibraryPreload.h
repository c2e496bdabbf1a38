#pragma once

#include <QString>

#include <thread>

namespace vrex::host {

// Loads the app library on a thread of its own while the program makes its application object, so
// that the engine finds it loaded (relocated, its static initialisers run) instead of loading it
// then. Only a head start: the engine still loads the library it is given, which is this one
// unless a test says otherwise, and the library stays loaded for the process either way.
class AppLibraryPreload {
public:
    explicit AppLibraryPreload(const QString& path);
    // Waits for the loading.
    ~AppLibraryPreload();
    AppLibraryPreload(const AppLibraryPreload&) = delete;
    AppLibraryPreload& operator=(const AppLibraryPreload&) = delete;

    void wait();

    // The library the program runs (EngineOptions::defaultAppLibraryPath), found before the
    // application object exists: VREX_APP_LIBRARY, else libApp.so beside the program.
    static QString standardPath();

private:
    std::thread thread_;
};

}  // namespace vrex::host
