#pragma once

#include <QString>

namespace vrex {

// The platform's standard folders that the file helpers write to. Replaceable for the whole
// process, so tests write into a temporary folder instead of the user's documents.
struct DeviceFolders {
    QString documents;
    QString downloads;  // empty when the platform has none
    QString temporary;  // the system's: a folder of this run, removed when the app ends

    // The user's folders from QStandardPaths.
    static DeviceFolders system();
    static DeviceFolders current();
    // Installs folders for the whole process (nullptr restores the system's); the caller keeps them.
    static void install(const DeviceFolders* folders);
};

class ScopedDeviceFolders {
public:
    explicit ScopedDeviceFolders(const DeviceFolders& folders) { DeviceFolders::install(&folders); }
    ~ScopedDeviceFolders() { DeviceFolders::install(nullptr); }
    ScopedDeviceFolders(const ScopedDeviceFolders&) = delete;
    ScopedDeviceFolders& operator=(const ScopedDeviceFolders&) = delete;
};

}  // namespace vrex
