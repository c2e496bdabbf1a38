#pragma once

#include <functional>

namespace vrex::scopes {

// Haptic feedback. The desktop has none, so every call does nothing — except telling an observer a
// test installed, so that code which decides when to give feedback can be tested.
enum class HapticKind { selectionClick, lightImpact, mediumImpact, heavyImpact, vibrate };

class Haptics {
public:
    static void selectionClick() { feedback(HapticKind::selectionClick); }
    static void lightImpact() { feedback(HapticKind::lightImpact); }
    static void mediumImpact() { feedback(HapticKind::mediumImpact); }
    static void heavyImpact() { feedback(HapticKind::heavyImpact); }
    static void vibrate() { feedback(HapticKind::vibrate); }

    static void feedback(HapticKind kind);
    // Installs (or, with an empty function, removes) the observer.
    static void setObserver(std::function<void(HapticKind)> observer);
};

}  // namespace vrex::scopes
