#pragma once

#include <thread>

namespace vrex::host {

// Reads the system's font configuration (its files and the font cache) on a thread of its own
// while Qt and the app library load, so that the first page's text does not wait for it: the
// first text Qt measures would otherwise read it on the UI thread. Qt finds it read and uses it;
// were Qt first, each would read its own and one would be dropped.
class FontConfigWarmup {
public:
    FontConfigWarmup();
    // Waits for the reading to end, so the program never ends in the middle of it.
    ~FontConfigWarmup();
    FontConfigWarmup(const FontConfigWarmup&) = delete;
    FontConfigWarmup& operator=(const FontConfigWarmup&) = delete;

private:
    std::thread thread_;
};

}  // namespace vrex::host
